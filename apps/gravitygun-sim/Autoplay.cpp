/*
 * Plays levels with an autopilot inside the simulator and prints one result line per run, then a
 * total. RunAutoplay takes the scene names from the options or from the level list and goes
 * through the seeds of each scene. For every run PlayLevel builds a new Simulator, loads the scene
 * and lets the pilot think before each tick until it wins or runs out of time. A lost level only
 * turns the exit code to 1, while a run that cannot be played stops the whole batch with 2.
 * Preferences and the random generator are shared by the process, so each run resets them.
 */
#include "apps/gravitygun-sim/Autoplay.h"

#include "apps/gravitygun-sim/Simulator.h"
#include "apps/gravitygun-sim/Steps.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/AutoPilot.h"
#include "game/publishing/KilnSDKInterface.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <ostream>

namespace sim {
namespace {

constexpr float FrameTime = 1.0f / 60.0f;

/// The scene names of the level list, in play order; empty (after saying why) when unreadable.
std::vector<std::string> LevelList(const std::filesystem::path& assets, std::ostream& out) {
    const std::filesystem::path file = assets / "data" / "Levels.json";
    // The stream is not checked here: parsing a file that did not open throws a parse error, so a
    // missing file ends in the same catch as bad JSON or a missing "Scenes" key.
    std::ifstream in(file);
    try {
        const nlohmann::json levels = nlohmann::json::parse(in);
        return levels.at("Scenes").get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception& e) {
        out << "FAIL " << file.string() << ": no level list: " << e.what() << "\n";
        return {};
    }
}

std::string Line(const AutoPlayReport& r, uint32_t seed) {
    // A longer level name is cut off by snprintf rather than written past the buffer.
    char text[200];
    if (r.Won) {
        std::snprintf(text, sizeof(text),
                      "%-10s win   %6.1f s  coins %4d  shots %3d  deaths %d  kills %d  (seed %u)",
                      r.Level.c_str(), r.TimeToWin, r.Coins, r.Shots, r.Deaths, r.Kills, seed);
    } else {
        std::snprintf(text, sizeof(text),
                      "%-10s loss  %6.1f s  coins %4d  shots %3d  deaths %d  kills %d  (seed %u)",
                      r.Level.c_str(), r.Played, r.Coins, r.Shots, r.Deaths, r.Kills, seed);
    }
    return text;
}

/// One level on one seed from a fresh install, as a new player would meet it. False (after
/// saying why) when it could not be played at all.
bool PlayLevel(const AutoplayOptions& options, const std::string& name, uint32_t seed, std::ostream& out,
               AutoPlayReport& report) {
    // Closed before the Simulator is built, so that saved values of the previous run do not carry
    // over into this one.
    engine::prefs::Prefs::Close();
    Simulator::Options simOptions;
    simOptions.Assets = options.Assets;
    simOptions.Out = &out;
    simOptions.Language = options.Language;
    Simulator simulator(simOptions);
    // Seeded before the scene loads, so random draws made during loading already follow the seed.
    engine::Random::Seed(seed);
    KilnSDKInterface::SetInstance(nullptr);
    engine::Engine& engine = simulator.GetEngine();
    engine::scene::SceneManager& manager = engine.Scenes();
    // A level by name, or a scene file of its own (a test's fixture).
    const bool ownFile = name.ends_with(".json");
    const std::filesystem::path file =
        ownFile ? std::filesystem::path(name) : options.Assets / "scenes" / (name + ".json");
    if (ownFile && !std::filesystem::exists(file)) {
        out << "FAIL " << name << ": no such scene file\n";
        return false;
    }
    // A name that UnknownScene objects to is still played when its file exists under
    // assets/scenes; only when both checks fail is it refused.
    if (const std::string unknown = ownFile ? "" : UnknownScene(manager, name);
        !unknown.empty() && !std::filesystem::exists(file)) {
        out << "FAIL " << name << ": " << unknown << "\n";
        return false;
    }
    if (!(ownFile ? manager.LoadSceneFile(file.string()) : manager.LoadSceneNow(name))) {
        out << "FAIL " << name << ": the scene did not load: " << manager.LoadFailure() << "\n";
        return false;
    }
    AutoPilot pilot(seed);
    std::string doing;
    // The menu stands the game still, so game time alone could not end a run stuck there.
    const long long lastFrame = static_cast<long long>((options.TimeLimit + 30.0f) / FrameTime);
    for (long long frame = 1; frame <= lastFrame; ++frame) {
        // The pilot decides on the state the previous tick left, and the tick below then advances
        // the game by one frame.
        pilot.Think(engine);
        if (options.Trace && pilot.Doing() != doing) {
            doing = pilot.Doing();
            out << "[" << name << " frame " << frame << "] " << doing << "\n";
        }
        if (options.Trace && frame % 60 == 0) {
            out << "[" << name << " frame " << frame << "]   " << pilot.Where() << "\n";
        }
        simulator.Tick(FrameTime);
        // Checked after each tick, because the game can change scenes by itself in the middle of a
        // run.
        if (const std::string& failure = manager.LoadFailure(); !failure.empty()) {
            out << "FAIL " << name << ": frame " << frame << ": a scene did not load: " << failure << "\n";
            return false;
        }
        if (pilot.Won() || pilot.Report().Played > options.TimeLimit) {
            break;
        }
    }
    report = pilot.Report();
    report.Level = ownFile ? file.stem().string() : name;
    return true;
}

} // namespace

int RunAutoplay(const AutoplayOptions& options, std::ostream& out) {
    const std::vector<std::string> scenes =
        options.Scenes.empty() ? LevelList(options.Assets, out) : options.Scenes;
    if (scenes.empty()) {
        return 2;
    }
    int result = 0;
    int won = 0;
    int runs = 0;
    for (const std::string& name : scenes) {
        // The unsigned difference keeps the count right when the seed wraps: from 4294967295 with
        // two seeds the loop plays 4294967295 and then 0, whose difference is 1, and stops at the
        // next.
        for (uint32_t seed = options.Seed; seed - options.Seed < options.Seeds; ++seed) {
            AutoPlayReport report;
            if (!PlayLevel(options, name, seed, out, report)) {
                engine::prefs::Prefs::Close();
                return 2;
            }
            out << Line(report, seed) << "\n";
            won += report.Won;
            ++runs;
            // Once a run is lost the result stays 1, whatever later runs do.
            result = report.Won ? result : 1;
        }
    }
    out << won << " of " << runs << (options.Seeds > 1 ? " runs won\n" : " levels won\n");
    engine::prefs::Prefs::Close();
    return result;
}

} // namespace sim
