#pragma once

#include "apps/gravitygun-sim/Recording.h"
#include "apps/gravitygun-sim/Scenario.h"
#include "game/publishing/SDKInterfaceDesktopSettings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// What the window app was asked to do, read from its arguments (the options are in Usage()).
struct CommandLine {
    std::string Scene = "Boot";
    std::filesystem::path Assets = "assets";
    std::string Prefs;           // empty: the user's data folder, or memory for scripted and screenshot runs
    long long Frames = -1;       // quit after this many frames; -1: when the window closes
    long long ScreenshotAt = -1; // the frame saved to Out before quitting; -1: none
    std::string Out;
    float FrameTime = 0.0f; // seconds per frame; 0: real time
    std::optional<unsigned> Seed;
    bool ShowOverlay = false;
    bool Profile = false; // time every system of the pipeline, overlay open or not
    std::string Language; // a UI language to switch to at start; empty: the game's own (zh-cn)
    std::optional<sim::Scenario> Script;
    std::string Record;                  // record the session's input into this file; empty: none
    std::optional<sim::Recording> Replay; // play a recorded session instead of the mouse and keys
    SDKInterfaceDesktopSettings Sdk; // the SDK stand-in's flags and answers (--sdk-settings, --sdk)
    bool Autoplay = false; // the autopilot plays, level after level
    bool Help = false; // --help: print Usage() and do nothing else

    /// Reads the arguments (without the program's name) into `out`. Returns an empty string when
    /// they are fine, else one line saying which option or value is wrong and why. The scene must
    /// exist as a file under the assets folder, and a scenario file must load. With --help the
    /// rest is not checked.
    static std::string Parse(const std::vector<std::string>& args, CommandLine& out);

    /// The options, one line each.
    static std::string_view Usage();
};

} // namespace app
