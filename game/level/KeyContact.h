#pragma once

#include "engine/scene/Collision.h"

#include <glm/vec3.hpp>

namespace engine::scene {
class Object;
}

/// What a door and a chest share: the key among their contacts, and the two opening effects.
namespace KeyContact {

/// The other object when it is a key, else null.
engine::scene::Object* KeyOf(const engine::scene::Collision& collision);

/// Raises an opening effect at `lock` and one at the key, and deactivates the key. False (nothing
/// raised) without a level world.
bool Open(glm::vec3 lock, engine::scene::Object& key);

} // namespace KeyContact
