#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class Engine;
}
namespace engine::scene {
class Component;
class SceneManager;
}

namespace sim {

/// Applies one scripted step of a scenario (docs/scenarios.md: pointer, keys, raised events,
/// calls, fields, preferences, time scale, pause, scene loads) to a running engine, between two
/// frames. Returns false and sets `error` when it cannot be applied. The simulator and the window
/// app's --scenario both drive the game through it.
bool ApplyStep(engine::Engine& engine, const nlohmann::json& step, std::string& error);

/// The component an address names ({"object": path, "component": type}), or nullptr with `error` set.
engine::scene::Component* FindStepComponent(engine::scene::SceneManager& scenes, const nlohmann::json& address,
                                            std::string& error);

} // namespace sim
