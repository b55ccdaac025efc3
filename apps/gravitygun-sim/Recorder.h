#pragma once

#include "apps/gravitygun-sim/EndState.h"
#include "apps/gravitygun-sim/Recording.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

struct SDKInterfaceDesktopSettings;

namespace sim {

/// Writes a Recording while the game runs: the header at once, then every input fed to
/// engine::input::Input (it listens while it lives) and every event the app adds, line by line as
/// frames end, and the end state last. The simulator and the window both record through it.
class Recorder {
public:
    /// Opens `file` for writing and writes the header of `start` (its scene, seed, frame time,
    /// screen, language, assets and SDK fields); the saved values the game reads are taken from
    /// the preferences now, over start.Prefs. Null with `error` set when the file cannot be made.
    static std::unique_ptr<Recorder> Open(const std::string& file, const Recording& start, std::string& error);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// A pause, a screen size or a scripted step (Recording::Event) before the coming frame.
    void Add(Recording::Event event);
    /// The frame ran for `seconds`: its events go to the file.
    void EndFrame(float seconds);
    /// The frame did not run the game (the error panel stands): what came before it is dropped.
    void DropFrame() { _events.clear(); }
    /// Writes the end line. False with `error` set when the file could not be written.
    bool Finish(const EndState& end, std::string& error);

    /// The saved values of every preferences key the game reads, as a header holds them.
    static nlohmann::json SavedPrefs();
    /// The SDK stand-in's settings as a header holds them (the keys of its settings file).
    static nlohmann::json SdkSettings(const SDKInterfaceDesktopSettings& settings);
    /// A scripted step that is not an input as the app recorded it: a pause as the app's own
    /// pause, anything else as {"step": ...}. Inputs (pointer, keys) are heard through Input itself.
    void AddStep(const nlohmann::json& step);

private:
    Recorder() = default;

    std::string _file;
    std::ofstream _out;
    float _frameTime = 0.0f;
    int _frame = 0;
    std::vector<Recording::Event> _events;
};

} // namespace sim
