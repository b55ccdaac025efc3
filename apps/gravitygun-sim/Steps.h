#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class Engine;
}
namespace engine::scene {
class AssetDatabase;
class Component;
class SceneManager;
} // namespace engine::scene

namespace sim {

/// Checks a step of a scenario before anything runs: a known action, every setting it needs, each
/// of the right JSON type, and no setting it does not know. Throws engine::scene::LoadError naming
/// `file`, the step's place (`pointer`, e.g. "/steps/3") extended to the setting, and the reason.
void CheckStep(const nlohmann::json& step, const std::string& file, const std::string& pointer);

/// Applies one scripted step of a scenario (docs/scenarios.md: pointer, keys, raised events, added
/// components, calls, fields, data assets, pools, destruction, preferences, time scale, pause,
/// scene loads) to a running engine, between two frames. Expects a step CheckStep accepted; returns
/// false and sets `error` when it cannot be applied (a missing object, no running level...). The
/// simulator and the window app's --scenario both drive the game through it.
bool ApplyStep(engine::Engine& engine, const nlohmann::json& step, std::string& error);

/// Sets fields of the data asset at `path` (under the assets folder, loaded if it is not yet) from
/// {"Field": value, ...}, values as in the asset's own file, so a scenario brings its own tuning.
/// The asset's own check runs again afterwards. Returns false with `place` (the JSON pointer of the
/// offending key inside `fields`, empty for the whole asset) and `error` set; the asset then keeps
/// the values it had.
bool SetAssetFields(engine::scene::AssetDatabase& assets, const std::string& path,
                    const nlohmann::json& fields, std::string& place, std::string& error);

/// Why `name` is no scene of the build list, naming the list ("" when it is one).
std::string UnknownScene(engine::scene::SceneManager& scenes, const std::string& name);

/// The component an address names ({"object": path, "component": type}), or nullptr with `error` set.
engine::scene::Component* FindStepComponent(engine::scene::SceneManager& scenes,
                                            const nlohmann::json& address, std::string& error);

} // namespace sim
