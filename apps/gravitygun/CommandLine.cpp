/*
 * Turns the window app's arguments into a filled CommandLine, or into one line of text saying what
 * is wrong. Parse walks the arguments once, storing values as it goes and returning at the first
 * problem, so `out` can be half filled when the returned text is not empty. A scenario is loaded
 * after that walk, because it supplies settings the options left open. The scene file is looked
 * for last, once its name is settled.
 */
#include "apps/gravitygun/CommandLine.h"

#include "engine/scene/LoadError.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>
#include <utility>

namespace app {
namespace {

// An argument quoted back in a message, cut so that a pasted blob stays one readable line.
std::string Quote(std::string_view text) {
    constexpr size_t Longest = 60;
    // The limit counts bytes: 60 are quoted whole, while 61 become the first 60 followed by "...".
    return "'" + (text.size() > Longest ? std::string(text.substr(0, Longest)) + "..." : std::string(text)) +
           "'";
}

// Accepts the text only if the number uses up all of it: "12" passes, "12x" stops at the x and
// fails. Empty text, a leading space or plus sign and a value too large for Number fail too, as
// does a minus sign when Number is unsigned.
template <class Number> bool ReadWhole(std::string_view text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Lists the scenes for an error message by file name without ".json", leaving out build.json. A
// folder that cannot be opened gives an empty loop and so "none", because the iterator is made
// with an error code.
std::string SceneNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json" && entry.path().stem() != "build") {
            names.push_back(entry.path().stem().string());
        }
    }
    // Runs are found by comparing neighbours, so the names must be in order first.
    std::sort(names.begin(), names.end());
    // Numbered scenes fold into runs ("Level01..Level12") so that the line stays readable.
    const auto numbered = [](const std::string& name) {
        // For "Level07" the last non-digit is at 4, so the digits start at 5. A name made of
        // digits alone gives npos, and npos + 1 wraps to 0.
        const size_t digits = name.find_last_not_of("0123456789") + 1;
        // Nine digits always fit an int, so std::stoi below cannot overflow. Longer numbers count
        // as no number and never join a run.
        if (name.size() - digits > 9) {
            return std::pair{name, std::string()};
        }
        return std::pair{name.substr(0, digits), name.substr(digits)};
    };
    const auto follows = [&](const std::string& previous, const std::string& next) {
        const auto [stem, number] = numbered(previous);
        const auto [nextStem, nextNumber] = numbered(next);
        // The digit counts must match, so Level09 is followed by Level10 but Level9 is not. The
        // same test keeps an empty number away from std::stoi.
        return !number.empty() && stem == nextStem && number.size() == nextNumber.size() &&
               std::stoi(nextNumber) == std::stoi(number) + 1;
    };
    std::string list;
    for (size_t first = 0; first < names.size();) {
        size_t last = first;
        // Stretches the run while each name follows the one before. Boot, Level01, Level02,
        // Level03 gives "Boot, Level01..Level03".
        while (last + 1 < names.size() && follows(names[last], names[last + 1])) {
            ++last;
        }
        list += (list.empty() ? "" : ", ") + names[first];
        if (last > first) {
            // Two names in a row are written out with a comma, since a range would save nothing.
            list += (last == first + 1 ? ", " : "..") + names[last];
        }
        first = last + 1;
    }
    return list.empty() ? "none" : list;
}

std::string CheckScene(const CommandLine& line) {
    std::error_code error;
    // The error code overloads make a path that cannot be examined count as absent instead of
    // throwing. The folder is tested first so that a wrong --assets is not reported as a missing
    // scene.
    if (!std::filesystem::is_directory(line.Assets, error)) {
        return "--assets: " + Quote(line.Assets.string()) + " is not a folder";
    }
    const std::filesystem::path folder = line.Assets / "scenes";
    if (!std::filesystem::is_regular_file(folder / (line.Scene + ".json"), error)) {
        return "no scene " + Quote(line.Scene) + " in " + folder.string() +
               " (there are: " + SceneNames(folder) + ")";
    }
    return {};
}

} // namespace

std::string_view CommandLine::Usage() {
    // This text is separate from the names Parse compares, so a new option has to be added in both
    // places.
    return "usage: gravitygun [options]\n"
           "  --scene NAME           the scene to start (default Boot; Demo is the demo yard)\n"
           "  --assets DIR           the assets folder (default assets)\n"
           "  --prefs FILE           the preferences file (default: the user's data folder; in\n"
           "                         memory for --scenario and --screenshot-at runs)\n"
           "  --frames N             quit after N frames\n"
           "  --screenshot-at FRAME  save that frame to the --out file and quit\n"
           "  --out FILE.png         where --screenshot-at saves\n"
           "  --frame-time SECONDS   fixed steps of this length (above 0, up to 1) instead of real time\n"
           "  --seed N               the random seed\n"
           "  --overlay              start with the developer overlay open (F1)\n"
           "  --profile              time each system of the pipeline even while the overlay is closed\n"
           "  --scenario FILE        play a scenario file's steps, on its scene, frame time and seed\n"
           "                         unless given; its checks are not made\n"
           "  --sdk-settings FILE    the SDK stand-in's flags and answers from a JSON file (README)\n"
           "  --sdk KEY=VALUE        one of them: network=false, getVideoFlag=false, videoSeconds=1, ...\n"
           "  --lang CODE            switch the UI to this language of assets/Localization.csv at\n"
           "                         start (en-us; one the table lacks falls back to its family\n"
           "                         or zh-cn)\n"
           "  --help                 print this and quit\n";
}

std::string CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out) {
    // Looked for ahead of everything else, so --help works even beside an unknown option or a
    // missing value.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        out.Help = true;
        return {};
    }
    bool sceneGiven = false;
    std::string scenarioFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--overlay") {
            out.ShowOverlay = true;
            continue;
        }
        if (option == "--profile") {
            out.Profile = true;
            continue;
        }
        static constexpr std::string_view Valued[] = {"--scene",         "--assets",     "--prefs",
                                                      "--out",           "--scenario",   "--frames",
                                                      "--screenshot-at", "--frame-time", "--seed",
                                                      "--sdk",           "--sdk-settings",
                                                      "--lang"};
        // Tested before the value is looked for, so a misspelled option is called unknown rather
        // than short of a value. A new option that takes a value must be listed here as well as
        // handled below.
        if (std::find(std::begin(Valued), std::end(Valued), option) == std::end(Valued)) {
            return "unknown option " + Quote(option);
        }
        // An option right after another is a forgotten value, not a value that starts with "--".
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            return option + " needs a value";
        }
        // Steps over the value so that the loop does not read it as an option.
        const std::string& value = args[++i];
        if (option == "--scene") {
            out.Scene = value;
            sceneGiven = true;
        } else if (option == "--assets") {
            out.Assets = value;
        } else if (option == "--prefs") {
            out.Prefs = value;
        } else if (option == "--out") {
            out.Out = value;
        } else if (option == "--scenario") {
            scenarioFile = value;
        } else if (option == "--sdk" || option == "--sdk-settings") {
            std::string problem;
            // Both options write into the same settings object, in the order they were given.
            if (!(option == "--sdk" ? out.Sdk.SetText(value, problem) : out.Sdk.Load(value, problem))) {
                return option + ": " + problem;
            }
        } else if (option == "--lang") {
            out.Language = value;
        } else if (option == "--seed") {
            unsigned seed = 0;
            if (!ReadWhole(value, seed)) {
                return "--seed takes a whole number from 0 to " +
                       std::to_string(std::numeric_limits<unsigned>::max()) + ", got " + Quote(value);
            }
            out.Seed = seed;
        } else if (option == "--frame-time") {
            float seconds = 0.0f;
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too. Refusing 0 also keeps it free to mean "not given".
            if (!ReadWhole(value, seconds) || !(seconds > 0.0f && seconds <= 1.0f)) {
                return "--frame-time takes seconds above 0 and up to 1, got " + Quote(value);
            }
            out.FrameTime = seconds;
        } else {
            // --frames and --screenshot-at are what is left of the list here. Negative numbers are
            // refused because -1 stands for "not given".
            long long number = 0;
            if (!ReadWhole(value, number) || number < 0) {
                return option + " takes a whole number of 0 or more, got " + Quote(value);
            }
            (option == "--frames" ? out.Frames : out.ScreenshotAt) = number;
        }
    }
    // True when exactly one of the two was given. Frame 0 is a valid choice, hence the test for >=
    // 0.
    if ((out.ScreenshotAt >= 0) != !out.Out.empty()) {
        return "--screenshot-at and --out go together";
    }
    // Done after the loop so that an explicit option wins over the scenario whether it stands
    // before or after --scenario.
    if (!scenarioFile.empty()) {
        try {
            out.Script = sim::Scenario::Load(scenarioFile);
        } catch (const engine::scene::LoadError& e) {
            return std::string("--scenario: ") + e.what();
        }
        const sim::Scenario& script = *out.Script;
        if (!script.SceneFile.empty()) {
            return "--scenario plays scenarios on a scene of the build list, not on a scene file";
        }
        // Needs its own flag: "--scene Boot" equals the default, so the name alone cannot show
        // that it was asked for.
        if (!sceneGiven) {
            out.Scene = script.Scene;
        }
        if (out.FrameTime == 0.0f) {
            out.FrameTime = script.FrameTime;
        }
        // An optional tells --seed 0 from no seed at all.
        if (!out.Seed) {
            out.Seed = script.Seed;
        }
    }
    return CheckScene(out);
}

} // namespace app
