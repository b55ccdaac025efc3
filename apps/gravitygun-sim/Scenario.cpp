#include "apps/gravitygun-sim/Scenario.h"

#include "engine/scene/JsonFile.h"
#include "apps/gravitygun-sim/Steps.h"

#include "engine/scene/LoadError.h"

#include <filesystem>

namespace sim {
namespace {

using engine::scene::LoadError;

void ReadFrames(Scenario::Entry& entry, const nlohmann::json& json, const std::string& file, int lastFrame) {
    if (json.contains("frame")) {
        if (!json["frame"].is_number_integer() || json["frame"].get<int>() < 1) {
            throw LoadError(file, entry.Pointer + "/frame", "a frame is a whole number from 1");
        }
        entry.Frame = entry.LastFrame = json["frame"].get<int>();
    } else if (json.contains("frames")) {
        const nlohmann::json& range = json["frames"];
        if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() || !range[1].is_number_integer() ||
            range[0].get<int>() < 1 || range[1].get<int>() < range[0].get<int>()) {
            throw LoadError(file, entry.Pointer + "/frames", "frames is [first, last] with 1 <= first <= last");
        }
        entry.Frame = range[0].get<int>();
        entry.LastFrame = range[1].get<int>();
    } else {
        throw LoadError(file, entry.Pointer, R"(needs a "frame" or a "frames" range)");
    }
    if (entry.LastFrame > lastFrame) {
        throw LoadError(file, entry.Pointer, "frame " + std::to_string(entry.LastFrame) + " is after the last frame (" +
                                                 std::to_string(lastFrame) + ")");
    }
}

} // namespace

Scenario Scenario::Load(const std::string& file) {
    const nlohmann::json doc = engine::scene::JsonFile::Read(file);
    if (!doc.is_object()) {
        throw LoadError(file, "", "a scenario is a JSON object");
    }
    Scenario s;
    s.File = file;
    s.Description = doc.value("description", "");
    if (doc.contains("scene") == doc.contains("sceneFile")) {
        throw LoadError(file, "", R"(name exactly one of "scene" (from the build list) or "sceneFile")");
    }
    try {
        if (doc.contains("scene")) {
            s.Scene = doc.at("scene").get<std::string>();
        } else {
            const std::string relative = doc.at("sceneFile").get<std::string>();
            s.SceneFile = (std::filesystem::path(file).parent_path() / relative).lexically_normal().string();
        }
        s.Frames = doc.value("frames", 60);
        s.FrameTime = doc.value("frameTime", 1.0f / 60.0f);
        s.Seed = doc.value("seed", 1u);
    } catch (const nlohmann::json::exception& e) {
        throw LoadError(file, "", "a setting has the wrong type: " + engine::scene::JsonFile::Describe(e));
    }
    if (s.Frames < 1 || !(s.FrameTime > 0.0f)) {
        throw LoadError(file, "/frames", "frames must be at least 1 and frameTime above 0");
    }
    if (doc.contains("prefs")) {
        if (!doc["prefs"].is_object()) {
            throw LoadError(file, "/prefs", "prefs is an object of key: integer or string");
        }
        for (const auto& [key, value] : doc["prefs"].items()) {
            if (!value.is_number_integer() && !value.is_string()) {
                throw LoadError(file, "/prefs/" + engine::scene::JsonFile::EscapePointer(key),
                                "a preference is an integer or a string");
            }
        }
        s.Prefs = doc["prefs"];
    }
    if (doc.contains("assets")) {
        if (!doc["assets"].is_object()) {
            throw LoadError(file, "/assets", R"(assets is an object of "<asset path>": {"<Field>": value})");
        }
        for (const auto& [path, fields] : doc["assets"].items()) {
            if (!fields.is_object()) {
                throw LoadError(file, "/assets/" + engine::scene::JsonFile::EscapePointer(path),
                                "an asset's fields are an object of \"<Field>\": value");
            }
        }
        s.Assets = doc["assets"];
    }
    for (const char* list : {"steps", "expect"}) {
        if (!doc.contains(list)) {
            continue;
        }
        if (!doc[list].is_array()) {
            throw LoadError(file, std::string("/") + list, "expected an array");
        }
        for (size_t i = 0; i < doc[list].size(); ++i) {
            Entry entry;
            entry.Pointer = std::string("/") + list + "/" + std::to_string(i);
            entry.Body = doc[list][i];
            if (!entry.Body.is_object()) {
                throw LoadError(file, entry.Pointer, "expected an object");
            }
            if (std::string(list) == "steps") {
                CheckStep(entry.Body, file, entry.Pointer);
            }
            ReadFrames(entry, entry.Body, file, s.Frames);
            (std::string(list) == "steps" ? s.Steps : s.Expectations).push_back(std::move(entry));
        }
    }
    if (doc.contains("watch")) {
        if (!doc["watch"].is_array()) {
            throw LoadError(file, "/watch", "expected an array of addresses");
        }
        for (const auto& watch : doc["watch"]) {
            s.Watches.push_back(watch);
        }
    }
    return s;
}

} // namespace sim
