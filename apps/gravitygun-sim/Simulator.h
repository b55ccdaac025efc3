#pragma once

#include "apps/gravitygun-sim/PlayAccount.h"
#include "apps/gravitygun-sim/Recording.h"
#include "apps/gravitygun-sim/Scenario.h"
#include "engine/core/EffectLog.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ecs {
class Systems;
}

namespace sim {

/// The headless runner: the engine's own frame loop at a fixed frame time, driven by a scenario's
/// steps, read through addresses (docs/scenarios.md) and checked against its expectations.
class Simulator {
public:
    struct Options {
        std::filesystem::path Assets = "assets";
        bool Trace = false;    // print log lines, state changes and watches per frame
        bool Account = false;  // end with what the run did, in a few lines (PlayAccount)
        std::string Language = {}; // a UI language to switch to once the run starts; empty: the game's own
        int CountsEvery = 0; // print live objects, entities and resident memory every so many frames; 0: never
        std::ostream* Out = nullptr; // where the trace and the verdict go (stdout by default)
        std::string Record = {};     // a file to record the run's input into (Recording); empty: none
        std::optional<uint32_t> Autopilot = {}; // the autopilot plays along the scenario, on this seed
    };

    explicit Simulator(Options options);
    ~Simulator();

    /// Runs the whole scenario. Returns 0 when every expectation held; otherwise reports the first
    /// failed one and returns 1 (2 when the scenario itself could not run).
    int Run(const Scenario& scenario);
    /// Plays a recorded session back through the same input path and compares where it ends
    /// with where the recording ended. Returns 0 when the hash matches, 1 when it does not and 2
    /// when the replay cannot run (its scene does not load, a step cannot be applied).
    int Replay(const Recording& recording);

    /// What an address reads now (docs/scenarios.md): a field, an entity's component, an active
    /// flag, a position, an animator parameter, the effects started in the last frame... Returns
    /// nullopt and sets `error` when it names what is not there, or for a malformed address (the
    /// shapes Scenario::Load accepts never are).
    std::optional<nlohmann::json> Read(const nlohmann::json& address, std::string& error);
    /// Applies one scripted step. Returns false and sets `error` when it cannot be applied.
    bool Apply(const nlohmann::json& step, std::string& error);

    engine::Engine& GetEngine() { return *_engine; }
    int Frame() const { return _frame; }
    /// One frame; log lines written during it are kept until the next one.
    void Tick(float frameTime);
    const std::vector<std::string>& FrameLog() const { return _frameLog; }

private:
    struct SystemSample {
        std::string System;
        std::string Component; // empty: the game state
        nlohmann::json Value;
    };

    /// The scenario's data asset fields and its first scene; false after printing why not.
    bool ApplyAssets(const Scenario& scenario);
    /// Seed, SDK stand-in, preferences, language, data assets and the first scene; false after
    /// printing why not.
    bool Start(const Scenario& scenario);
    bool LoadFirstScene(const Scenario& scenario);
    struct StartedEffect {
        engine::EffectKind Kind;
        std::string Name;
        uint64_t Source; // one start per particle system or audio source and frame
    };

    std::optional<nlohmann::json> Resolve(const nlohmann::json& address, std::string& error);
    std::optional<nlohmann::json> ReadField(const nlohmann::json& at, std::string& error);
    std::optional<nlohmann::json> ReadEntityField(const nlohmann::json& at, std::string& error);
    std::optional<nlohmann::json> ReadAnimator(const nlohmann::json& address, std::string& error);
    std::optional<nlohmann::json> CountStarted(const nlohmann::json& at, std::string& error) const;
    nlohmann::json CountObjects(const nlohmann::json& at) const;
    void PrintCounts(int frame);
    bool Check(const Scenario::Entry& entry, std::string& message);
    void WatchPipeline();
    engine::scene::Component* FindComponent(const nlohmann::json& address, std::string& error);
    std::ostream& Out();

    Options _options;
    std::unique_ptr<engine::Engine> _engine;
    std::vector<std::string> _frameLog;
    std::vector<std::string> _pending;
    int _logSink = 0;
    std::vector<StartedEffect> _frameEffects; // effects started during the last frame, steps included
    std::vector<StartedEffect> _pendingEffects;
    int _effectObserver = 0;
    int _frame = 0;
    engine::ecs::Systems* _observed = nullptr;
    std::vector<SystemSample> _samples;      // what expectations of this frame sample per system
    std::vector<SystemSample> _frameSamples; // values taken during the last frame
    std::optional<PlayAccount> _account;
};

} // namespace sim
