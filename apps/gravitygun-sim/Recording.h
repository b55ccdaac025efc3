#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

/// A played session as a file: what the run started from, every input the game received frame by
/// frame, and the state it ended in. JSON lines (README, "Recording and replay"): a header line,
/// one line per frame that received something or ran for another time than the header's, and an
/// end line with the final hash. A replay feeds the events back through the same input path.
struct Recording {
    static constexpr int Version = 1;

    /// One thing the game received before a frame, in the order it came:
    /// {"pointer": "down"|"move"|"up", "at": [x, y]}, {"key": NAME, "press": true|false},
    /// {"pause": true|false} (the app left or came back), {"screen": [w, h]} (the drawing surface's
    /// size) or {"step": {...}} (a scripted step of a scenario that is not an input).
    using Event = nlohmann::json;

    struct Frame {
        int Number = 1;         // counts from 1
        float Seconds = 0.0f;   // how long the frame ran
        std::vector<Event> Events;
    };

    std::string File;
    // Where the run started.
    std::string Scene;     // a scene of the build list, by name
    std::string SceneFile; // or a scene file (the simulator's scenarios on fixture scenes)
    uint32_t Seed = 1;
    float FrameTime = 0.0f; // the fixed frame time, or 0 when the run took real time
    int ScreenWidth = 540;
    int ScreenHeight = 960;
    std::string Language;                              // empty: the game's own
    nlohmann::json Prefs = nlohmann::json::object();   // the saved values the run started from
    nlohmann::json Assets = nlohmann::json::object();  // data asset fields set before the scene
    nlohmann::json Sdk = nlohmann::json::object();     // the SDK stand-in's settings
    // What it did and where it ended.
    std::vector<Frame> Frames; // only the frames with events or their own frame time, in order
    int FrameCount = 0;
    std::string Hash;          // EndState::HashText of the end
    int Coins = 0;
    int Level = 0;

    /// The frame time of frame `number` and its events (none when it is not listed).
    const Frame* Find(int number) const;

    /// Throws engine::scene::LoadError naming the file, the line ("line 3", or "line 3/in/0" for
    /// the first event of that line) and the reason: a file that is not there, a line that is not
    /// JSON, a version this build does not read, a value of the wrong kind, frames out of order,
    /// a step the simulator does not know, or a file cut off before its end line.
    static Recording Load(const std::string& file);
};

/// Feeds one recorded event to the running game as it first came: pointer and keys through
/// engine::input::Input, a pause to the engine, a screen size to the drawing surface and the UI,
/// a step through ApplyStep. False with `error` set when a step cannot be applied.
bool ApplyRecordedEvent(engine::Engine& engine, const Recording::Event& event, std::string& error);
/// The drawing surface and the UI at this size (the window's at the time of the recording).
void SetScreenSize(engine::Engine& engine, int width, int height);

} // namespace sim
