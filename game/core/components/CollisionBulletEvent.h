#pragma once

#include <glm/vec3.hpp>

/// On the player: a bullet touched it at Position. Not one-frame: PlayerCollisionBulletSystem removes it.
struct CollisionBulletEvent {
    glm::vec3 Position{0.0f};
};
