// gg-levelcheck: checks that levels can be played (tools/levelcheck/LevelCheck.h says what).
//   gg-levelcheck [--assets DIR] [--levels] [SCENE-NAME | FILE.json]...
// One line per problem, "FILE: OBJECT: REASON"; exit 0 when there are none, 1 when there are,
// 2 for a bad command line.

#include "tools/levelcheck/LevelCheck.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/JsonFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: gg-levelcheck [--assets DIR] [--levels] [SCENE | FILE.json]...\n"
    "  --assets DIR  the assets folder (default assets)\n"
    "  --levels      check every level of DIR/data/Levels.json\n"
    "  SCENE         a scene of DIR/scenes by name, or a scene file by its path\n";

// Returns the exit code for a bad command line, so main can write `return Refuse(...)`. It prints
// to the error stream, apart from the problem lines.
int Refuse(const std::string& problem) {
    std::cerr << "gg-levelcheck: " << problem << "\n" << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path assets = "assets";
    bool levels = false;
    std::vector<std::string> named;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::cout << Usage;
            return 0;
        }
        if (arg == "--levels") {
            levels = true;
        } else if (arg == "--assets") {
            if (i + 1 >= argc) {
                return Refuse("--assets needs a value");
            }
            // Steps over the value, so that the loop does not take the folder for a level name.
            assets = argv[++i];
        } else if (arg.starts_with("--")) {
            return Refuse("unknown option '" + arg.substr(0, 60) + "'");
        } else {
            named.push_back(arg);
        }
    }
    // Tested after the whole command line is read, so --assets applies to each scene name wherever
    // it stands.
    if (!std::filesystem::is_directory(assets)) {
        return Refuse("no assets folder at '" + assets.string() + "'");
    }
    std::vector<std::string> files;
    if (levels) {
        const std::filesystem::path list = assets / "data" / "Levels.json";
        nlohmann::json levelList;
        try {
            // A list that cannot be opened reads as empty input, which is a parse error too, so
            // the one catch covers both cases.
            levelList = nlohmann::json::parse(std::ifstream(list));
        } catch (const nlohmann::json::exception& e) {
            return Refuse(list.string() + ": " + e.what());
        }
        // `contains` is false for anything but an object, so a file whose top level is an array is
        // refused here as well.
        if (!levelList.contains("Scenes") || !levelList["Scenes"].is_array()) {
            return Refuse(list.string() + ": /Scenes: a list of scene names is missing");
        }
        for (const auto& scene : levelList["Scenes"]) {
            // An entry that is not a string keeps its JSON text: 7 becomes the scene name "7", so
            // it is looked up like the others rather than dropped.
            named.push_back(scene.is_string() ? scene.get<std::string>() : scene.dump());
        }
    }
    if (named.empty()) {
        return Refuse("name a level, or --levels");
    }
    for (const std::string& name : named) {
        // With the default folder, "Intro" becomes assets/scenes/Intro.json; a name ending in
        // .json is used as a path just as given.
        files.push_back(name.ends_with(".json") ? name : (assets / "scenes" / (name + ".json")).string());
    }
    engine::Log::SetEcho(false);
    int problems = 0;
    for (const std::string& file : files) {
        std::vector<levelcheck::Problem> found;
        {
            // Each file gets its own engine, because CheckLevel expects no scene loaded and leaves
            // the last one altered. `found` lives outside the block to outlast it.
            engine::Engine engine(assets);
            found = levelcheck::CheckLevel(engine, file);
        }
        for (const levelcheck::Problem& problem : found) {
            std::cout << file << ": " << problem.Object << ": " << problem.Reason << "\n";
        }
        if (found.empty()) {
            std::cout << "ok " << file << "\n";
        }
        problems += static_cast<int>(found.size());
    }
    if (problems > 0) {
        std::cout << problems << " problem" << (problems == 1 ? "" : "s") << " in " << files.size() << " level"
                  << (files.size() == 1 ? "" : "s") << "\n";
    }
    // The count is reduced to 1, since 2 already means a bad command line.
    return problems > 0 ? 1 : 0;
}
