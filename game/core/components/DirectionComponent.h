#pragma once

#include <glm/vec3.hpp>

/// Where a character heads: the joystick's axes for the player, the offset to its target for a chasing enemy.
struct DirectionComponent {
    glm::vec3 Direction{0.0f};
};
