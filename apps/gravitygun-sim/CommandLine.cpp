/*
 * Turns the program's arguments into one run and its exit code: a batch of autoplayed levels, a
 * replay of a recording, or a scenario, of which --play is a fixed one. A single pass over the
 * arguments collects the settings, and only then are their combinations checked, so the order of
 * options on the command line does not matter for those checks. Bad options leave through Problem
 * before any preferences are opened or a Simulator is built. In the replay and scenario branches
 * the preferences are set up first, the Simulator lives in a block of its own, and the preferences
 * are closed after it is gone.
 */
#include "apps/gravitygun-sim/CommandLine.h"

#include "apps/gravitygun-sim/Autoplay.h"
#include "apps/gravitygun-sim/Recording.h"
#include "apps/gravitygun-sim/Scenario.h"
#include "apps/gravitygun-sim/Simulator.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/LoadError.h"
#include "game/publishing/SDKInterfaceDesktop.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace sim {
namespace {

// Shown after each option error and at the top of --help, while the longer text below appears for
// --help alone. Neither is derived from the parser, so a new option has to be added to them by
// hand.
constexpr const char* UsageLine =
    "usage: gravitygun-sim [--assets DIR] (--scenario FILE | --play | --replay FILE) [--trace] [--account]\n"
    "                      [--prefs FILE] [--lang CODE] [--record FILE] [--counts FRAMES]\n"
    "       gravitygun-sim [--assets DIR] --autoplay [--scene NAME]... [--seed N] [--seeds N]\n"
    "                      [--time-limit SECONDS] [--trace]\n";
constexpr const char* OptionsText =
    "  --assets DIR     the assets folder (default: assets)\n"
    "  --scenario FILE  run a scenario file (docs/scenarios.md) and check its expectations\n"
    "  --play           play the demo (DIR/demo/play.scenario.json) and tell what happened\n"
    "  --record FILE    record the run's input and end state into FILE, for --replay\n"
    "  --replay FILE    play a recorded run again and check that it ends in the recorded state\n"
    "                   (its scene, seed, saved values and language come from the file)\n"
    "  --trace          print log lines, game state changes and watched values frame by frame\n"
    "  --account        end with what the run did: touches, objects grabbed and fired, coins,\n"
    "                   the state reached, frames and frame times (--play always does)\n"
    "  --prefs FILE     a preferences file to start from (default: a fresh install, in memory)\n"
    "  --sdk-settings FILE  the SDK stand-in's flags and answers from a JSON file (README)\n"
    "  --sdk KEY=VALUE  one of them (network=false, getVideoFlag=false, videoSeconds=1, ...)\n"
    "  --lang CODE      switch the UI to this language of assets/Localization.csv once the run\n"
    "                   starts (en-us; one the table lacks falls back to its family or zh-cn)\n"
    "  --autoplay       the autopilot plays each level of DIR/data/Levels.json (or each --scene) from a\n"
    "                   fresh start and tells per level: win or loss, time, coins, shots, deaths\n"
    "  --scene NAME     with --autoplay: play this level, or a scene file (FILE.json); repeatable\n"
    "  --seed N         with --autoplay: the seed of the game and of the autopilot (default 1)\n"
    "  --seeds N        with --autoplay: play each level N times, on seeds --seed, --seed + 1, ...\n"
    "  --time-limit S   with --autoplay: game seconds of play before a level counts as lost (240)\n"
    "                   (--autoplay with --scenario FILE: the autopilot plays along the scenario's steps,\n"
    "                   on --seed, and the scenario's checks decide)\n"
    "  --counts FRAMES  every FRAMES frames print one line \"counts frame=F scene=S objects=O\n"
    "                   kept=K entities=E rss_kb=R\": live objects (inactive ones too), those of\n"
    "                   them kept across scene loads, the level's entities and the resident\n"
    "                   memory (tools/soak.py reads it)\n"
    "  --help           print this and exit\n"
    "exit codes: 0 every expectation held, 1 an expectation failed (or a replay ended elsewhere),\n"
    "2 the run could not be made (a bad option, a scenario or recording that does not load, a scene\n"
    "that fails to load)\n";

// Returns the exit code for a run that could not be made, so a caller can report and leave in one
// statement.
int Problem(std::ostream& err, const std::string& problem) {
    err << "gravitygun-sim: " << problem << "\n"
        << UsageLine << "(gravitygun-sim --help lists the options)\n";
    return 2;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Simulator::Options options;
    options.Out = &out;
    std::string scenarioFile;
    std::string prefsFile;
    std::string replayFile;
    bool play = false;
    bool autoplay = false;
    AutoplayOptions pilot;
    SDKInterfaceDesktopSettings sdk;
    // Indexed rather than range-based because an option with a value consumes two arguments.
    // Arguments are handled strictly from left to right: --help wins over whatever follows it, but
    // a bad option before it is reported first.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << UsageLine << OptionsText;
            return 0;
        }
        if (arg == "--trace") {
            options.Trace = true;
            continue;
        }
        if (arg == "--play") {
            play = true;
            continue;
        }
        if (arg == "--account") {
            options.Account = true;
            continue;
        }
        if (arg == "--autoplay") {
            autoplay = true;
            continue;
        }
        // From here on only options with a value are left. A new one must be added to this list as
        // well as to the branches below: missing here it is refused as unknown, and missing below
        // it falls into the last branch and is stored as the preferences file.
        if (arg != "--assets" && arg != "--scenario" && arg != "--prefs" && arg != "--sdk" &&
            arg != "--sdk-settings" && arg != "--lang" && arg != "--record" && arg != "--replay" &&
            arg != "--scene" && arg != "--seed" && arg != "--seeds" && arg != "--time-limit" &&
            arg != "--counts") {
            return Problem(err, "unknown option '" + arg.substr(0, 80) + "'");
        }
        // A following argument that starts with two dashes counts as a missing value, so "--record
        // --trace" is an error and does not record into a file called "--trace". A single dash
        // passes, so "--seed -1" gets as far as the range check.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            return Problem(err, arg + " needs a value");
        }
        // Steps over the value, so that the loop does not read it as an option of its own.
        const std::string& value = args[++i];
        std::string problem;
        if (arg == "--assets") {
            options.Assets = value;
        } else if (arg == "--sdk" || arg == "--sdk-settings") {
            // Both forms write into the same settings object, which is handed to the SDK interface
            // only shortly before a run starts.
            if (!(arg == "--sdk" ? sdk.SetText(value, problem) : sdk.Load(value, problem))) {
                return Problem(err, arg + ": " + problem);
            }
        } else if (arg == "--lang") {
            options.Language = value;
        } else if (arg == "--record") {
            options.Record = value;
        } else if (arg == "--replay") {
            replayFile = value;
        } else if (arg == "--scene") {
            pilot.Scenes.push_back(value);
        } else if (arg == "--seed" || arg == "--seeds" || arg == "--time-limit") {
            char* end = nullptr;
            // Seeds are parsed as doubles too, which hold each 32-bit whole number exactly. "1e3"
            // is therefore accepted as 1000.
            const double number = std::strtod(value.c_str(), &end);
            const bool seconds = arg == "--time-limit";
            // The range is tested before the cast to uint32_t, since converting a double outside
            // that type's range is undefined. Comparing with the cast value then rejects
            // fractions: 1.5 becomes 1 and differs. A NaN fails every one of these comparisons and
            // is refused as well.
            const bool fine = seconds ? number > 0 && number < 1e6
                                      : number >= (arg == "--seeds" ? 1 : 0) &&
                                            number <= (arg == "--seeds" ? 1000 : 4294967295.0) &&
                                            number == static_cast<uint32_t>(number);
            // The empty value needs its own test, because strtod then stops at the terminator just
            // as it does after a complete number. Trailing text such as "12x" leaves end on the
            // "x".
            if (value.empty() || *end != '\0' || !fine) {
                return Problem(err, arg + " needs " +
                                        (seconds            ? "a number of seconds"
                                         : arg == "--seeds" ? "a count from 1 to 1000"
                                                            : "a whole number") +
                                        ", not '" + value.substr(0, 40) + "'");
            }
            if (arg == "--seed") {
                pilot.Seed = static_cast<uint32_t>(number);
            } else if (arg == "--seeds") {
                pilot.Seeds = static_cast<uint32_t>(number);
            } else {
                pilot.TimeLimit = static_cast<float>(number);
            }
        } else if (arg == "--counts") {
            int frames = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
            // The whole value must be consumed, so "60x" is refused, and a number too large for
            // int comes back as an error. The lower bound keeps zero and negative intervals out of
            // CountsEvery.
            if (error != std::errc() || end != value.data() + value.size() || frames < 1) {
                return Problem(err, "--counts needs a number of frames (1 or more), not '" + value.substr(0, 40) + "'");
            }
            options.CountsEvery = frames;
        } else {
            (arg == "--scenario" ? scenarioFile : prefsFile) = value;
        }
    }
    if (autoplay && !scenarioFile.empty()) {
        // The autopilot plays along a scenario's own steps (tools/soak.py's long runs).
        if (play || !replayFile.empty() || !options.Record.empty() || !pilot.Scenes.empty() || pilot.Seeds != 1 ||
            pilot.TimeLimit != AutoplayOptions{}.TimeLimit) {
            return Problem(err, "--autoplay with --scenario takes only --seed of the autopilot's options, and no "
                                "--play, --replay or --record");
        }
        // From here the run is an ordinary scenario run with an autopilot attached. With --seed 7,
        // Autopilot becomes 7, autoplay is cleared to skip the batch below, and the seed goes back
        // to 1 so that the later check for stray autoplay options does not refuse it.
        options.Autopilot = pilot.Seed;
        autoplay = false;
        pilot.Seed = 1;
    }
    if (autoplay) {
        if (play || !replayFile.empty() || !options.Record.empty()) {
            return Problem(err, "--autoplay excludes --play, --replay and --record");
        }
        if (!std::filesystem::is_directory(options.Assets)) {
            return Problem(err, "no assets folder at '" + options.Assets.string() + "'");
        }
        // The batch builds its own Simulator options for each level, so the shared settings are
        // copied over to it.
        pilot.Assets = options.Assets;
        pilot.Trace = options.Trace;
        pilot.Language = options.Language;
        SDKInterfaceDesktop::Configured() = sdk;
        return RunAutoplay(pilot, out);
    }
    // Reached only without a batch, where these options would have no effect; they are refused
    // rather than silently ignored.
    if (!pilot.Scenes.empty() || pilot.Seed != 1 || pilot.Seeds != 1 ||
        pilot.TimeLimit != AutoplayOptions{}.TimeLimit) {
        return Problem(err, "--scene, --seed, --seeds and --time-limit go with --autoplay");
    }
    // Exactly one source of the run must be named. A sum of 0 leads to the message asking for one,
    // and a sum of 2 or 3 to the message that they exclude each other.
    if (int(play) + int(!scenarioFile.empty()) + int(!replayFile.empty()) != 1) {
        return Problem(err, play || !scenarioFile.empty() || !replayFile.empty()
                                ? "--play, --scenario and --replay exclude each other"
                                : "name a scenario (--scenario FILE), --play or --replay FILE");
    }
    if (!replayFile.empty() && (!options.Record.empty() || !prefsFile.empty() || !options.Language.empty())) {
        return Problem(err, "--replay takes its saved values, language and run from the recording; it does not "
                            "take --record, --prefs or --lang");
    }
    if (!std::filesystem::is_directory(options.Assets)) {
        return Problem(err, "no assets folder at '" + options.Assets.string() + "'");
    }
    // Resolved only now, after the whole command line is read, so --assets may come before or
    // after --play.
    if (play) {
        scenarioFile = (options.Assets / "demo" / "play.scenario.json").string();
        options.Account = true;
    }
    if (!replayFile.empty()) {
        Recording recording;
        try {
            recording = Recording::Load(replayFile);
        } catch (const engine::scene::LoadError& e) {
            out << "FAIL " << e.what() << "\n";
            return 2;
        }
        // A replay does not start from preferences left open in this process; its saved values
        // come from the recording.
        engine::prefs::Prefs::Close();
        int result = 0;
        {
            Simulator simulator(options);
            result = simulator.Replay(recording);
        }
        engine::prefs::Prefs::Close();
        return result;
    }
    Scenario scenario;
    // Loaded before the preferences are touched, so a scenario that does not load leaves the named
    // preferences file unopened.
    try {
        scenario = Scenario::Load(scenarioFile);
    } catch (const engine::scene::LoadError& e) {
        out << "FAIL " << e.what() << "\n";
        return 2;
    }
    // Scenarios start from a fresh install, in memory, unless a preferences file is named.
    if (prefsFile.empty()) {
        engine::prefs::Prefs::Close();
    } else {
        engine::prefs::Prefs::Open(prefsFile);
    }
    // Put in place before the Simulator is constructed, so the settings are already there when it
    // starts up.
    SDKInterfaceDesktop::Configured() = sdk;
    int result = 0;
    {
        Simulator simulator(options);
        result = simulator.Run(scenario);
    }
    // The block above has ended, so the Simulator is destroyed before the preferences it ran on
    // are closed.
    engine::prefs::Prefs::Close();
    return result;
}

} // namespace sim
