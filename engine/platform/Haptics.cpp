/*
 * Plays haptic effects on a rumble device and falls back to a timed on-screen pulse when nothing
 * rumbles. Play looks up the preset for a type, tries the installed rumbler, records the outcome
 * and tells the observers. The settings, the rumbler, the last pulse and the observers live in one
 * process-wide State, which has no lock. UseControllers installs a rumbler backed by SDL, and
 * Reset puts back the defaults but keeps the observers.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/EffectLog.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {
namespace {

/// The first connected controller that has rumble motors, opened on demand.
class ControllerRumble {
public:
    ~ControllerRumble() { Close(); }

    // Lets go of a controller that was unplugged and looks for another in the same call, so a swap
    // needs no event handling. False means nothing rumbled, which makes Haptics::Play show a pulse
    // instead.
    bool Play(const HapticsPreset& preset) {
        if (_controller && !SDL_GameControllerGetAttached(_controller)) {
            Close();
        }
        if (!_controller) {
            Find();
        }
        if (!_controller) {
            return false;
        }
        // Maps 0..1 onto SDL's 16-bit motor range, rounding down: 0.25 becomes 16383. The clamp
        // keeps the conversion in range, as a float that does not fit the integer type has no
        // defined result.
        const auto strength = [](float value) {
            return static_cast<Uint16>(std::clamp(value, 0.0f, 1.0f) * 65535.0f);
        };
        // A negative length counts as 0, because a negative float cannot be converted to an
        // unsigned integer; 0.5 seconds becomes 500 ms.
        const auto ms = static_cast<Uint32>(std::max(preset.Seconds, 0.0f) * 1000.0f);
        return SDL_GameControllerRumble(_controller, strength(preset.LowMotor), strength(preset.HighMotor),
                                        ms) == 0;
    }

    void Close() {
        if (_controller) {
            SDL_GameControllerClose(_controller);
            _controller = nullptr;
        }
    }

private:
    // Tries devices in SDL's index order and keeps the first one with rumble open. Those without
    // it are closed again, and _controller stays null when none fits.
    void Find() {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) {
                continue;
            }
            SDL_GameController* candidate = SDL_GameControllerOpen(i);
            if (candidate && SDL_GameControllerHasRumble(candidate)) {
                _controller = candidate;
                return;
            }
            if (candidate) {
                SDL_GameControllerClose(candidate);
            }
        }
    }

    // Owned here: open while not null, and closed by Close.
    SDL_GameController* _controller = nullptr;
};

// Shortest time a pulse stays on screen, so the quickest preset is still seen.
constexpr float MinPulseSeconds = 0.12f;

struct State {
    bool Enabled = true;
    bool Supported = true;
    // Empty when there is nothing to rumble with; Play then goes straight to the pulse.
    Haptics::Rumbler Rumbler;
    bool ControllersStarted = false;
    ControllerRumble Controllers;
    std::optional<HapticsPulse> Pulse;
    std::vector<std::pair<int, Haptics::Observer>> Observers;
    // Ids only count up, even across Reset, so an old id cannot remove a newer observer.
    int NextObserver = 1;
};

// Built on first use and kept until the program exits, so the reference captured by the controller
// rumbler stays valid.
State& Current() {
    static State state;
    return state;
}

void Notify(State& state, HapticsType type, HapticsOutcome outcome, double time) {
    const HapticsRequest request{type, outcome, time};
    // A copy: an observer may remove itself.
    const auto observers = state.Observers;
    // Because of the copy, an observer removed during this round is still called once more, and
    // one added during it first hears the next request.
    for (const auto& [id, observer] : observers) {
        observer(request);
    }
}

} // namespace

// Values outside the enumeration leave the switch and also come back as "None"; Play relies on
// this to turn them away.
std::string_view HapticsTypeName(HapticsType type) {
    switch (type) {
    case HapticsType::Selection:
        return "Selection";
    case HapticsType::Success:
        return "Success";
    case HapticsType::Warning:
        return "Warning";
    case HapticsType::Failure:
        return "Failure";
    case HapticsType::LightImpact:
        return "LightImpact";
    case HapticsType::MediumImpact:
        return "MediumImpact";
    case HapticsType::HeavyImpact:
        return "HeavyImpact";
    case HapticsType::RigidImpact:
        return "RigidImpact";
    case HapticsType::SoftImpact:
        return "SoftImpact";
    case HapticsType::None:
        break;
    }
    return "None";
}

// Returns references to statics, so callers may keep them. None and unknown values get the
// value-initialised preset.
const HapticsPreset& Haptics::Preset(HapticsType type) {
    // Impacts grow from light to heavy; rigid is short and buzzy, soft long and dull; the
    // notifications (success, warning, failure) grow in weight and length.
    static const HapticsPreset none{};
    static const HapticsPreset selection{0.0f, 0.25f, 0.02f};
    static const HapticsPreset success{0.25f, 0.55f, 0.10f};
    static const HapticsPreset warning{0.45f, 0.45f, 0.16f};
    static const HapticsPreset failure{0.70f, 0.40f, 0.28f};
    static const HapticsPreset light{0.10f, 0.40f, 0.04f};
    static const HapticsPreset medium{0.35f, 0.55f, 0.06f};
    static const HapticsPreset heavy{0.80f, 0.60f, 0.09f};
    static const HapticsPreset rigid{0.20f, 0.90f, 0.035f};
    static const HapticsPreset soft{0.50f, 0.15f, 0.08f};
    switch (type) {
    case HapticsType::Selection:
        return selection;
    case HapticsType::Success:
        return success;
    case HapticsType::Warning:
        return warning;
    case HapticsType::Failure:
        return failure;
    case HapticsType::LightImpact:
        return light;
    case HapticsType::MediumImpact:
        return medium;
    case HapticsType::HeavyImpact:
        return heavy;
    case HapticsType::RigidImpact:
        return rigid;
    case HapticsType::SoftImpact:
        return soft;
    case HapticsType::None:
        break;
    }
    return none;
}

// The checks run in order, so a disabled engine reports Disabled even where haptics are
// unsupported as well. Observers hear of every request, including refused ones, but only effects
// that rumbled or pulsed reach the effect log.
HapticsOutcome Haptics::Play(HapticsType type) {
    State& state = Current();
    const double now = Time::RealTime();
    HapticsOutcome outcome = HapticsOutcome::NoEffect;
    if (!state.Enabled) {
        outcome = HapticsOutcome::Disabled;
    } else if (!state.Supported) {
        outcome = HapticsOutcome::Unsupported;
    } else if (HapticsTypeName(type) != "None") { // None, or a value outside the enumeration from data
        const HapticsPreset& preset = Preset(type);
        // A rumbler may decline by returning false, for example with no controller connected, and
        // the pulse takes over. A rumble that works leaves the previous pulse as it was.
        if (state.Rumbler && state.Rumbler(preset)) {
            outcome = HapticsOutcome::Rumbled;
        } else {
            outcome = HapticsOutcome::Pulsed;
            // A preset of 0.04 seconds is shown for 0.12, while one of 0.28 keeps its full length.
            // The start time is the same one the observers receive.
            state.Pulse = HapticsPulse{type, now, std::max(preset.Seconds, MinPulseSeconds)};
        }
    }
    if (outcome == HapticsOutcome::Rumbled || outcome == HapticsOutcome::Pulsed) {
        EffectLog::Started(EffectKind::Haptic, HapticsTypeName(type));
    }
    Notify(state, type, outcome, now);
    return outcome;
}

void Haptics::SetEnabled(bool enabled) {
    Current().Enabled = enabled;
}
bool Haptics::IsEnabled() {
    return Current().Enabled;
}
bool Haptics::IsSupported() {
    return Current().Supported;
}
void Haptics::SetSupported(bool supported) {
    Current().Supported = supported;
}

std::optional<HapticsPulse> Haptics::LastPulse() {
    return Current().Pulse;
}

// An expired pulse is not cleared, only judged against the given time, so pass a time from the
// same clock as Time::RealTime().
bool Haptics::IsPulseVisible(double now) {
    const auto& pulse = Current().Pulse;
    return pulse && pulse->IsVisibleAt(now);
}

// Repeating a call with the same value changes nothing and returns true. False comes back only
// when SDL fails to start, and the current rumbler is then left in place.
bool Haptics::UseControllers(bool use) {
    State& state = Current();
    if (use && !state.ControllersStarted) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Write(std::string("Haptics: SDL game controllers do not start: ") + SDL_GetError());
            return false;
        }
        state.ControllersStarted = true;
        // Replaces any rumbler set earlier through SetRumbler.
        state.Rumbler = [&state](const HapticsPreset& preset) { return state.Controllers.Play(preset); };
    } else if (!use && state.ControllersStarted) {
        // The controller is closed while its SDL subsystem is still running, and the rumbler that
        // uses it is dropped before the subsystem quits.
        state.Controllers.Close();
        state.Rumbler = nullptr;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        state.ControllersStarted = false;
    }
    return true;
}

void Haptics::SetRumbler(Rumbler rumbler) {
    Current().Rumbler = std::move(rumbler);
}

int Haptics::AddObserver(Observer observer) {
    State& state = Current();
    const int id = state.NextObserver++;
    state.Observers.emplace_back(id, std::move(observer));
    return id;
}

// An id that is not in the list is ignored.
void Haptics::RemoveObserver(int id) {
    std::erase_if(Current().Observers, [id](const auto& entry) { return entry.first == id; });
}

// Controllers are shut down first, through the same path as UseControllers(false). The rumbler is
// then cleared separately, because one set by SetRumbler remains when controllers were never
// started.
void Haptics::Reset() {
    UseControllers(false);
    State& state = Current();
    state.Enabled = true;
    state.Supported = true;
    state.Rumbler = nullptr;
    state.Pulse.reset();
}

} // namespace engine::platform
