#pragma once

#include <glm/vec3.hpp>

/// An enemy walking to the patrol point at Position; EnemyWalkingSystem removes it on arrival.
struct WalkComponent {
    glm::vec3 Position{0.0f};
};
