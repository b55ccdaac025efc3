#pragma once

#include "engine/platform/Engine.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::ecs {
class Systems;
}

namespace frame_bench {

/// The sandbox level running headless in a real engine: the same frame loop, pipelines, physics,
/// animation and frame build as the game, at a fixed frame time, with the pointer scripted.
class SandboxRun {
public:
    struct Options {
        std::filesystem::path Assets = "assets";
        bool Stress = false;   // add StressBodies loose bodies and StressCoins coins at run time
        int StressBodies = 1000;
        int StressCoins = 500;
        int SettleFrames = 120; // frames run before the game starts, so piles come to rest
        int StressEnemies = 0;  // melee enemies on the meadow beyond the south wall (opened as a gate), on
                                // a navmesh laid at run time, every one hearing the player anywhere
    };

    explicit SandboxRun(Options options);
    ~SandboxRun();

    /// One frame of 1/60 s; returns its wall time in nanoseconds.
    int64_t Frame();
    /// The CPU time of this thread in the last Frame(), in nanoseconds: on a busy machine the
    /// wall time also counts the moments the thread waited for a processor.
    int64_t LastFrameCpuNs() const { return _lastCpuNs; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    /// Raises the start of play, as the menu's start button does.
    void StartGame();
    /// The finger: down (and held) or lifted, in screen pixels.
    void PointerDown();
    void PointerUp();

    engine::Engine& GetEngine() { return *_engine; }
    /// The running level's per-frame pipeline, or nullptr.
    engine::ecs::Systems* Pipeline();
    /// Objects made at run time for the stress case.
    int AddedBodies() const { return _addedBodies; }
    int AddedCoins() const { return _addedCoins; }
    int AddedEnemies() const { return _addedEnemies; }
    /// Wall time of making the stress objects (every Instantiate of them), in nanoseconds.
    int64_t SpawnNs() const { return _spawnNs; }
    /// Distinct log lines written since the run began (the first few).
    const std::vector<std::string>& LogLines() const { return _logLines; }
    size_t LogCount() const { return _logCount; }

private:
    int64_t _lastCpuNs = 0;
    void Populate();
    void PopulateEnemies();

    Options _options;
    std::unique_ptr<engine::Engine> _engine;
    int _addedBodies = 0;
    int _addedCoins = 0;
    int _addedEnemies = 0;
    int64_t _spawnNs = 0;
    int _logSink = 0;
    size_t _logCount = 0;
    std::vector<std::string> _logLines;
};

} // namespace frame_bench
