/*
 * Makes the listed pieces kinematic on waking, so gravity and collisions do not move them.
 */
#include "game/level/Wall.h"

#include "engine/physics/Rigidbody.h"
#include "game/core/Helper.h"

ENGINE_REFLECT(Wall);

void Wall::Reflect(engine::scene::TypeBuilder<Wall>& type) { type.Field("Rigidbodies", &Wall::Rigidbodies); }

void Wall::Awake() { Helper::RigidbodyKinematic(Rigidbodies, true); }
