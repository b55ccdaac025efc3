#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace sim {

/// The autopilot's run in the simulator: each level played from a fresh start, one line each.
struct AutoplayOptions {
    std::filesystem::path Assets = "assets";
    std::vector<std::string> Scenes; // empty: the level list (data/Levels.json)
    uint32_t Seed = 1;
    uint32_t Seeds = 1; // each level is played this many times, on seeds Seed, Seed + 1, ...
    float TimeLimit = 240.0f; // game seconds of play per level before it counts as lost
    bool Trace = false;       // print what the autopilot turns to, frame by frame
    std::string Language;
};

/// Plays every level and prints a line per level and a total. Returns 0 when every level was
/// won within the time limit, 1 when one was not, 2 when a level could not be played at all.
int RunAutoplay(const AutoplayOptions& options, std::ostream& out);

} // namespace sim
