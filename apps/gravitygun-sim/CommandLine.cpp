#include "apps/gravitygun-sim/CommandLine.h"

#include "apps/gravitygun-sim/Scenario.h"
#include "apps/gravitygun-sim/Simulator.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/LoadError.h"
#include "game/publishing/SDKInterfaceDesktop.h"

#include <charconv>
#include <filesystem>
#include <ostream>

namespace sim {
namespace {

constexpr const char* UsageLine =
    "usage: gravitygun-sim [--assets DIR] (--scenario FILE | --play) [--trace] [--account] [--prefs FILE]\n"
    "                      [--lang CODE] [--counts FRAMES]\n";
constexpr const char* OptionsText =
    "  --assets DIR     the assets folder (default: assets)\n"
    "  --scenario FILE  run a scenario file (docs/scenarios.md) and check its expectations\n"
    "  --play           play the demo (DIR/demo/play.scenario.json) and tell what happened\n"
    "  --trace          print log lines, game state changes and watched values frame by frame\n"
    "  --account        end with what the run did: touches, objects grabbed and fired, coins,\n"
    "                   the state reached, frames and frame times (--play always does)\n"
    "  --prefs FILE     a preferences file to start from (default: a fresh install, in memory)\n"
    "  --sdk-settings FILE  the SDK stand-in's flags and answers from a JSON file (README)\n"
    "  --sdk KEY=VALUE  one of them (network=false, getVideoFlag=false, videoSeconds=1, ...)\n"
    "  --lang CODE      switch the UI to this language of assets/Localization.csv once the run\n"
    "                   starts (en-us; one the table lacks falls back to its family or zh-cn)\n"
    "  --counts FRAMES  every FRAMES frames print one line \"counts frame=F scene=S objects=O\n"
    "                   kept=K entities=E rss_kb=R\": live objects (inactive ones too), those of\n"
    "                   them kept across scene loads, the level's entities and the resident\n"
    "                   memory (tools/soak.py reads it)\n"
    "  --help           print this and exit\n"
    "exit codes: 0 every expectation held, 1 an expectation failed, 2 the run could not be made\n"
    "(a bad option, a scenario that does not load, a scene that fails to load)\n";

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
    bool play = false;
    SDKInterfaceDesktopSettings sdk;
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
        if (arg != "--assets" && arg != "--scenario" && arg != "--prefs" && arg != "--sdk" && arg != "--sdk-settings" &&
            arg != "--lang" && arg != "--counts") {
            return Problem(err, "unknown option '" + arg.substr(0, 80) + "'");
        }
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            return Problem(err, arg + " needs a value");
        }
        const std::string& value = args[++i];
        std::string problem;
        if (arg == "--assets") {
            options.Assets = value;
        } else if (arg == "--sdk" || arg == "--sdk-settings") {
            if (!(arg == "--sdk" ? sdk.SetText(value, problem) : sdk.Load(value, problem))) {
                return Problem(err, arg + ": " + problem);
            }
        } else if (arg == "--lang") {
            options.Language = value;
        } else if (arg == "--counts") {
            int frames = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
            if (error != std::errc() || end != value.data() + value.size() || frames < 1) {
                return Problem(err, "--counts needs a number of frames (1 or more), not '" + value.substr(0, 40) + "'");
            }
            options.CountsEvery = frames;
        } else {
            (arg == "--scenario" ? scenarioFile : prefsFile) = value;
        }
    }
    if (play == !scenarioFile.empty()) {
        return Problem(err, play ? "--play and --scenario exclude each other"
                                 : "name a scenario (--scenario FILE) or --play");
    }
    if (!std::filesystem::is_directory(options.Assets)) {
        return Problem(err, "no assets folder at '" + options.Assets.string() + "'");
    }
    if (play) {
        scenarioFile = (options.Assets / "demo" / "play.scenario.json").string();
        options.Account = true;
    }
    Scenario scenario;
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
    SDKInterfaceDesktop::Configured() = sdk;
    int result = 0;
    {
        Simulator simulator(options);
        result = simulator.Run(scenario);
    }
    engine::prefs::Prefs::Close();
    return result;
}

} // namespace sim
