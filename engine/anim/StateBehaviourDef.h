#pragma once

#include <nlohmann/json.hpp>

namespace engine::scene {
class TypeInfo;
}

namespace engine::anim {

/// A state behaviour as the controller names it: its registered type and its fields, read into a
/// fresh instance for every animator that plays the controller.
struct StateBehaviourDef {
    const scene::TypeInfo* Type = nullptr;
    nlohmann::json Fields = nlohmann::json::object();
};

} // namespace engine::anim
