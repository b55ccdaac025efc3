/*
 * Gathers what happens during a scenario run and tells it as a readable summary. The constructor
 * reads the touches from the script's pointer steps; Observe then compares each frame with what
 * the previous call remembered and files grabs, shots, coins and scene or state changes under the
 * frame number. Print joins the two by frame: a touch claims what happened while it lasted, and
 * the rest gets lines of its own. Observe therefore has to be called once per frame and in order,
 * while Print works on copies and changes nothing.
 */
#include "apps/gravitygun-sim/PlayAccount.h"

#include "engine/ecs/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldCodec.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/SelectedTargetComponent.h"
#include "game/enemies/Enemy.h"
#include "game/player/Health.h"
#include "game/ui/PrefsKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <utility>

namespace sim {
namespace {

using nlohmann::json;

std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The format can be replaced, which Print uses to write the frame rate without decimals or unit.
std::string Seconds(double seconds, const char* format = "%.2f s") {
    char text[32];
    std::snprintf(text, sizeof(text), format, seconds);
    return text;
}

std::string Milliseconds(double seconds) {
    char text[32];
    // Short times get a second decimal: 0.0042 s reads "4.20 ms" and 0.0167 s reads "16.7 ms".
    std::snprintf(text, sizeof(text), seconds < 0.01 ? "%.2f ms" : "%.1f ms", seconds * 1000.0);
    return text;
}

std::string Frames(int first, int last) {
    return first == last ? "frame " + std::to_string(first)
                         : "frames " + std::to_string(first) + "-" + std::to_string(last);
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

/// A scripted step that is not the player's own input, as a reader names it: "raise StartGameEvent".
std::string ScriptedStep(const json& step) {
    std::string text = step.value("do", "");
    // The first of these keys that holds a string names the step, so the order matters: a step
    // with both a component and an object is told by its component.
    for (const char* key : {"component", "object", "pool", "key", "asset"}) {
        if (step.contains(key) && step[key].is_string()) {
            return text + " " + step[key].get<std::string>();
        }
    }
    return text;
}

/// What the counts of a stretch of frames say, e.g. "the gun grabbed 3 objects; 2 coins collected".
std::vector<std::string> Outcomes(int grabbed, int coins) {
    // Stays empty when nothing was grabbed or collected, which lets Print leave out the colon
    // after a touch.
    std::vector<std::string> said;
    if (grabbed > 0) {
        said.push_back("the gun grabbed " + Plural(grabbed, "object", "objects"));
    }
    if (coins > 0) {
        said.push_back(Plural(coins, "coin", "coins") + " collected");
    }
    return said;
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : separator) + part;
    }
    return text;
}

std::string Quoted(const std::string& line) {
    // Counted in bytes; a longer line is cut there and ends in three dots.
    constexpr size_t Longest = 60;
    return "\"" + (line.size() > Longest ? line.substr(0, Longest) + "..." : line) + "\"";
}

} // namespace

PlayAccount::PlayAccount(const Scenario& scenario) : _scenario(scenario) {
    // The money is read here, so the account has to be created before the run can change it. Both
    // values start equal, so a run without any frames shows no change.
    _moneyBefore = _moneyAfter = engine::prefs::Prefs::GetInt(PrefsKeys::Money, 0);
    for (const Scenario::Entry& step : scenario.Steps) {
        const std::string action = step.Body.value("do", "");
        if (action == "pointerDown") {
            _touches.push_back(
                {step.Frame, -1, step.Body.value("x", 0.0f), step.Body.value("y", 0.0f), false});
        } else if (!_touches.empty() && _touches.back().Up < 0 && action == "pointerMove") {
            _touches.back().Moved = true;
        } else if (!_touches.empty() && _touches.back().Up < 0 && action == "pointerUp") {
            _touches.back().Up = step.Frame;
        }
    }
}

void PlayAccount::Observe(int frame, double seconds, engine::Engine& engine,
                          const std::vector<std::string>& log) {
    _frameSeconds.push_back(seconds);
    Counts counts;
    // Takes the coins gathered since the last call and resets the counter in one step, so each
    // coin is booked to one frame only.
    counts.Coins = std::exchange(_pendingCoins, 0);

    const std::string& scene = engine.Scenes().ActiveSceneName();
    // Only a difference is noted. The first scene is told as the start of the run and later ones
    // as loads, which the still empty _scene tells apart.
    if (scene != _scene) {
        _changes.emplace(
            frame, scene.empty()
                       ? std::string("no scene runs")
                       : (_scene.empty() ? "the run starts in the scene " : "the scene loads: ") + scene);
        _scene = scene;
    }
    const RuntimeData* runtime = Service<RuntimeData>::Get();
    const std::string state =
        runtime ? engine::scene::FieldCodec<GameState>::Write(runtime->GameState).get<std::string>() : "";
    // An empty state means there is no runtime data just now, which is not worth a line. It is
    // still remembered below, so a state that returns after such a gap is reported again.
    if (state != _state && !state.empty()) {
        _changes.emplace(frame, "the game state goes to " + state);
    }
    _state = state;

    // What hangs on the gun's springs now; bodies are compared by address only, never read.
    std::unordered_set<const void*> held;
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    // The stored entity may no longer be alive, so that is checked before its component is looked
    // up. Without a player the set stays empty, and everything held a frame ago counts as let go.
    if (runtime && world && world->IsAlive(runtime->PlayerEntity)) {
        if (const auto* selection = world->TryGet<SelectedTargetComponent>(runtime->PlayerEntity)) {
            for (const SelectedTarget& target : selection->SelectedTargets) {
                if (target.SpringJoint.Get() && target.Rigidbody.Get()) {
                    held.insert(target.Rigidbody.Get());
                }
            }
        }
    }
    // The two loops compare the previous set with the current one. With A and B held before and B
    // and C now, C is a new grab and A was let go.
    for (const void* body : held) {
        counts.Grabbed += !_held.contains(body);
    }
    // Whether a missing body was fired or dropped is decided by this frame's state alone: in
    // "Play" it counts as fired, in another state as dropped.
    for (const void* body : _held) {
        if (!held.contains(body)) {
            (state == "Play" ? counts.Fired : counts.Dropped) += 1;
        }
    }
    // Replaced only after both comparisons, which need the previous frame's set.
    _held = std::move(held);
    // Frames in which nothing happened get no entry. Print relies on this when it groups
    // neighbouring frames into stretches.
    if (counts.Grabbed || counts.Fired || counts.Dropped || counts.Coins) {
        _counts[frame] = counts;
    }
    _moneyAfter = engine::prefs::Prefs::GetInt(PrefsKeys::Money, 0);

    // Counted anew each frame, so the summary tells the enemies of the last observed frame and not
    // a sum over the run.
    _enemies = 0;
    _enemiesDown = 0;
    for (const Enemy* enemy : engine.Scenes().FindObjectsOfType<Enemy>(true)) {
        ++_enemies;
        _enemiesDown += world && world->IsAlive(enemy->Entity) && world->Has<DeadFlag>(enemy->Entity);
    }
    const HealthComponent* health =
        runtime && world && world->IsAlive(runtime->PlayerEntity) ? world->TryGet<HealthComponent>(runtime->PlayerEntity)
                                                                  : nullptr;
    // A frame without a readable health leaves the last known value standing. A negative
    // _healthStart means that none has been read yet, so the first reading becomes the start.
    if (health && health->Health.Get()) {
        _health = health->Health->CurrentHealth;
        if (_healthStart < 0.0f) {
            _healthStart = _health;
        }
    }

    for (const std::string& line : log) {
        ++_logLines;
        // Equal lines share one entry with a count, and entries keep the order in which each text
        // first appeared, the order Print shows them in.
        const auto seen =
            std::find_if(_log.begin(), _log.end(), [&](const auto& entry) { return entry.first == line; });
        if (seen != _log.end()) {
            ++seen->second;
        } else {
            _log.emplace_back(line, 1);
        }
    }
}

void PlayAccount::Print(std::ostream& out) const {
    const int frames = static_cast<int>(_frameSeconds.size());
    struct Line {
        int Frame;
        int Last;
        std::string Text;
        int Times = 1; // a step repeated in consecutive frames
    };
    std::vector<Line> lines;
    // Copies, because the touches below remove what they claim; what remains is then told
    // separately, and nothing appears twice.
    std::map<int, Counts> left = _counts;
    std::multimap<int, std::string> changes = _changes;
    // Moves everything from first to last, both included, out of the copies into the caller's
    // sums. If one touch ends in the frame where the next begins, the earlier one gets that frame.
    const auto take = [&](int first, int last, Counts& sum, std::vector<std::string>& states) {
        // Erasing returns the following entry, which is why the loop header has no increment of
        // its own.
        for (auto it = left.lower_bound(first); it != left.end() && it->first <= last; it = left.erase(it)) {
            sum.Grabbed += it->second.Grabbed;
            sum.Fired += it->second.Fired;
            sum.Dropped += it->second.Dropped;
            sum.Coins += it->second.Coins;
        }
        for (auto it = changes.lower_bound(first); it != changes.end() && it->first <= last;) {
            states.push_back(it->second);
            it = changes.erase(it);
        }
    };

    for (const Touch& touch : _touches) {
        // A touch that is never lifted lasts until the last observed frame.
        const int last = touch.Up < 0 ? frames : touch.Up;
        const double held = (last - touch.Down) * static_cast<double>(_scenario.FrameTime);
        std::string text;
        // At 60 frames a second, a still touch of 12 frames lasts 0.2 s and is a tap; one of 30
        // frames is told as "a press held 0.50 s". A touch that moved is a drag however short it
        // was.
        if (!touch.Moved && touch.Up >= 0 && held <= 0.25) {
            text = "a tap at (" + Number(touch.X) + ", " + Number(touch.Y) + ")";
        } else {
            text = std::string(touch.Moved ? "a drag" : "a press") + " held " + Seconds(held) +
                   (touch.Up < 0 ? " until the end" : "");
        }
        Counts sum;
        std::vector<std::string> states;
        take(touch.Down, last, sum, states);
        std::vector<std::string> said = Outcomes(sum.Grabbed, sum.Coins);
        if (sum.Fired > 0) {
            said.push_back("lifting it fired " + std::to_string(sum.Fired));
        }
        if (sum.Dropped > 0) {
            said.push_back(Plural(sum.Dropped, "object", "objects") + " dropped");
        }
        // State and scene changes come after the counts, in frame order, so the line reads from
        // the action to its effect.
        said.insert(said.end(), states.begin(), states.end());
        lines.push_back({touch.Down, last, text + (said.empty() ? "" : ": " + Joined(said, "; "))});
    }
    // The script's own steps (events, keys, fields...) that are not the finger, one line per run of
    // the same step in consecutive frames.
    for (const Scenario::Entry& step : _scenario.Steps) {
        const std::string action = step.Body.value("do", "");
        if (action.starts_with("pointer")) {
            continue;
        }
        const std::string text = action == "key" ? "a press of the key " + step.Body.value("key", "")
                                                 : "the script: " + ScriptedStep(step.Body);
        // Extends a line with the same text whose last frame is this one or the one before. The
        // same key in frames 5, 6 and 7 gives one line "frames 5-7" with x3, and a further press
        // in frame 9 starts a new line.
        const auto run = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
            return line.Text == text && step.Frame - line.Last <= 1 && step.Frame >= line.Last;
        });
        if (run != lines.end()) {
            run->Last = step.Frame;
            ++run->Times;
        } else {
            lines.push_back({step.Frame, step.Frame, text});
        }
    }
    // Only changes that no touch claimed are left by now.
    for (const auto& [frame, change] : changes) {
        lines.push_back({frame, frame, change});
    }
    // Grabs, shots and coins outside any touch (a script raising money events, a win dropping what
    // the gun held), one line per stretch of frames with something in each.
    for (auto it = left.begin(); it != left.end();) {
        const int first = it->first;
        int last = first;
        Counts sum;
        while (it != left.end() && it->first <= last + 1) {
            last = it->first;
            sum.Grabbed += it->second.Grabbed;
            sum.Fired += it->second.Fired;
            sum.Dropped += it->second.Dropped;
            sum.Coins += it->second.Coins;
            ++it;
        }
        std::vector<std::string> said = Outcomes(sum.Grabbed, sum.Coins);
        if (sum.Fired > 0) {
            said.push_back(std::to_string(sum.Fired) + " fired");
        }
        if (sum.Dropped > 0) {
            said.push_back(Plural(sum.Dropped, "object", "objects") + " dropped");
        }
        lines.push_back({first, last, Joined(said, "; ")});
    }
    // Stable, so lines of the same starting frame keep the order they were added in: touches,
    // script steps, changes, then the remaining counts.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.Frame < b.Frame; });

    out << "What happened (" << _scenario.File << "):\n";
    for (const Line& line : lines) {
        std::string when = Frames(line.Frame, line.Last);
        // Pads the frame column to 16 characters but keeps at least one space: "frames 1000-1200"
        // is already 16 long and becomes 17.
        when.resize(std::max<size_t>(when.size() + 1, 16), ' ');
        out << "  " << when << line.Text << (line.Times > 1 ? " x" + std::to_string(line.Times) : "") << "\n";
    }

    Counts total;
    // Summed from the full record, because the copy used above has been emptied by now.
    for (const auto& [frame, counts] : _counts) {
        total.Grabbed += counts.Grabbed;
        total.Fired += counts.Fired;
        total.Dropped += counts.Dropped;
        total.Coins += counts.Coins;
    }
    out << "In all: " << Plural(total.Grabbed, "object", "objects") << " grabbed, " << total.Fired
        << " fired";
    if (total.Dropped > 0) {
        out << ", " << total.Dropped << " dropped";
    }
    out << ", " << Plural(total.Coins, "coin", "coins") << " collected (money " << _moneyBefore << " -> "
        << _moneyAfter << ")\n";
    // Left out altogether when the last frame had no enemies and no health was ever read.
    if (_enemies > 0 || _healthStart >= 0.0f) {
        out << "The fight: ";
        if (_enemies > 0) {
            out << _enemiesDown << " of " << Plural(_enemies, "enemy", "enemies") << " down";
        }
        if (_healthStart >= 0.0f) {
            out << (_enemies > 0 ? ", " : "") << "the player's health " << std::lround(_healthStart) << " -> "
                << std::lround(_health);
        }
        out << "\n";
    }
    // State, scene and held objects are those of the last observed frame.
    out << "Reached: " << (_state.empty() ? "no running level" : "game state " + _state) << " in the scene "
        << (_scene.empty() ? "(none)" : _scene)
        << (_held.empty()
                ? ""
                : ", the gun holding " + Plural(static_cast<int>(_held.size()), "object", "objects"))
        << "\n";

    // This is game time, frames times the fixed step; the measured durations appear only in the
    // median and worst values after it.
    out << Plural(frames, "frame", "frames") << ", "
        << Seconds(frames * static_cast<double>(_scenario.FrameTime)) << " simulated at "
        << Seconds(1.0 / _scenario.FrameTime, "%.0f") << " frames a second";
    if (frames > 0) {
        std::vector<double> sorted = _frameSeconds;
        // Only the middle element has to be in its place, so a full sort is not needed. With an
        // even count this is the upper of the two middle values, for example index 2 of 4. It
        // works on a copy because the worst frame below is found by its position in the original
        // order.
        std::nth_element(sorted.begin(), sorted.begin() + frames / 2, sorted.end());
        const double median = sorted[frames / 2];
        const auto worst = std::max_element(_frameSeconds.begin(), _frameSeconds.end());
        // Frames are numbered from 1, the vector from 0, hence the added one. Of several equally
        // slow frames the first is named.
        out << "; frame time median " << Milliseconds(median) << ", worst " << Milliseconds(*worst)
            << " (frame " << (worst - _frameSeconds.begin()) + 1 << ")";
    }
    out << "\n";

    out << "The game's debug log: " << Plural(_logLines, "line", "lines");
    if (!_log.empty()) {
        // Counts different texts, not lines: with six of them, four are quoted and the rest
        // becomes "2 others", while the total before the bracket includes every repetition.
        constexpr size_t Shown = 4;
        std::vector<std::string> shown;
        for (size_t i = 0; i < _log.size() && i < Shown; ++i) {
            shown.push_back(Quoted(_log[i].first) +
                            (_log[i].second > 1 ? " x" + std::to_string(_log[i].second) : ""));
        }
        if (_log.size() > Shown) {
            shown.push_back(Plural(static_cast<int>(_log.size() - Shown), "other", "others"));
        }
        out << " (" << Joined(shown, ", ") << ")";
    }
    out << "; --trace prints it frame by frame with the watched values\n";
}

} // namespace sim
