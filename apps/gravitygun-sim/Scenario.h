#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

/// A scripted run with its own expectations: which scene, how many frames, what is done before
/// which frame, and what must hold after which frame. Format: docs/scenarios.md.
struct Scenario {
    struct Entry {
        int Frame = 1;      // first frame it applies to
        int LastFrame = 1;  // expectations may cover a range of frames
        nlohmann::json Body;
        std::string Pointer; // where it stands in the file, for messages
    };

    std::string File;
    std::string Description;
    std::string Scene;     // a scene of the build list, by name
    std::string SceneFile; // or a scene file, relative to the scenario file
    int Frames = 60;
    float FrameTime = 1.0f / 60.0f;
    uint32_t Seed = 1;
    nlohmann::json Prefs = nlohmann::json::object(); // preferences set before the scene loads
    nlohmann::json Assets = nlohmann::json::object(); // data asset path -> fields set before it
    std::vector<Entry> Steps;
    std::vector<Entry> Expectations;
    std::vector<nlohmann::json> Watches;

    /// Throws engine::scene::LoadError naming the file, the place and the reason.
    static Scenario Load(const std::string& file);
};

} // namespace sim
