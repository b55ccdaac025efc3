#pragma once

#include "engine/platform/HapticsPreset.h"
#include "engine/platform/HapticsPulse.h"
#include "engine/platform/HapticsRequest.h"
#include "engine/platform/HapticsType.h"

#include <functional>
#include <optional>

namespace engine::platform {

/// Preset haptic pulses for the whole process (main thread only). A request passes the global
/// switch, then the device-support check; it then rumbles a connected game controller with the
/// preset's strengths and duration, or, without one, is recorded as a short visible pulse that
/// a developer overlay can flash. The game's own vibration setting is checked before calling in.
class Haptics {
public:
    /// Plays one preset; returns what became of it. Never fails: a request that cannot be played
    /// is dropped and its outcome says why.
    static HapticsOutcome Play(HapticsType type);

    /// The global switch (on at start).
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    /// Whether this device can give haptic feedback. The platform layer reports it: the desktop
    /// always can (a controller or the visible pulse); a phone without a vibrator cannot.
    static bool IsSupported();
    static void SetSupported(bool supported);

    /// The strengths and duration of a preset (all zero for None).
    static const HapticsPreset& Preset(HapticsType type);

    /// The last pulse recorded in place of a rumble, if any.
    static std::optional<HapticsPulse> LastPulse();
    /// True while the last pulse should still show at engine real time `now`.
    static bool IsPulseVisible(double now);

    /// Rumbles game controllers through SDL from now on (the windowed app turns it on; it starts
    /// SDL's controller subsystem). Returns false when that subsystem does not start. Off: no
    /// SDL call is made, as in the simulator and the tests. Turn it off before SDL_Quit.
    static bool UseControllers(bool use);

    /// Plays a preset on a controller; true when one played it. Tests install one to stand in
    /// for a connected controller; an empty function means none is connected.
    using Rumbler = std::function<bool(const HapticsPreset& preset)>;
    static void SetRumbler(Rumbler rumbler);

    /// Sees every request and its outcome, gated or not. Returns an id for RemoveObserver.
    using Observer = std::function<void(const HapticsRequest& request)>;
    static int AddObserver(Observer observer);
    static void RemoveObserver(int id);

    /// Back to the start state: enabled, supported, no rumbler (controllers released), no pulse.
    /// Observers stay.
    static void Reset();
};

} // namespace engine::platform
