#pragma once

#include <glm/vec3.hpp>

/// The two ends of an obstacle's edge as a view cone's bisection found them; a side the
/// bisection never moved stays the zero vector.
struct EdgeInfo {
    glm::vec3 pointA{0.0f};
    glm::vec3 pointB{0.0f};
};
