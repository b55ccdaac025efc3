#pragma once

#include "engine/ecs/Entity.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace engine::ecs {
class World;
}
namespace engine::scene {
class ReadContext;
}

/// Gets or adds the component of the game type named `typeName` on an entity and sets the fields
/// `fields` names (a JSON object keyed by the type's RecordFields, values as in scene files), for
/// tools that write components by name (the simulator). Fields left out keep their values; a
/// component added here starts zero-filled. Returns false when no game component has that name;
/// throws engine::scene::FieldError for a key that is no field of the type or a bad value, and then
/// leaves the entity as it was. Knows every type of game/core/components/ (its list is written by
/// hand; the catalogue test names a type that is missing from it).
bool SetComponentByName(engine::ecs::World& world, engine::ecs::Entity entity, std::string_view typeName,
                        const nlohmann::json& fields, engine::scene::ReadContext& context);

/// Writes the component of the game type named `typeName` that `entity` holds as JSON, one key per
/// record field (a reference as its target's path), into `out`; null when the entity holds none
/// or is not alive. False when no game component has that name.
bool WriteComponentByName(const engine::ecs::World& world, engine::ecs::Entity entity,
                          std::string_view typeName, nlohmann::json& out);
