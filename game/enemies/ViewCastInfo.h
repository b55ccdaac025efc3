#pragma once

#include <glm/vec3.hpp>

/// One ray of a view cone: whether it met an obstacle, where it ended, how far, at which yaw.
struct ViewCastInfo {
    bool hit = false;
    glm::vec3 point{0.0f};
    float dst = 0.0f;
    float angle = 0.0f; // degrees, world yaw
};
