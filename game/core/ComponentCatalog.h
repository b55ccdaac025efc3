#pragma once

#include "engine/ecs/Entity.h"

#include <string_view>

namespace engine::ecs {
class World;
}

/// Adds a zero-filled component of the game type named `typeName` to an entity, for tools that
/// create events by name (the simulator). False when no game component has that name. Knows every
/// type of game/core/components/ (its list is written by hand; the catalogue test names a type that
/// is missing from it).
bool AddComponentByName(engine::ecs::World& world, engine::ecs::Entity entity, std::string_view typeName);
