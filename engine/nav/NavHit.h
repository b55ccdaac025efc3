#pragma once

#include <glm/vec3.hpp>

namespace engine::nav {

/// Where a navmesh query landed: a point on the walkable surface (at the height of the floor
/// geometry, not of the voxel tops), the normal of the edge that was hit (raycasts) or up
/// (samples), and the distance from the query's start.
struct NavHit {
    glm::vec3 Position{0.0f};
    glm::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Distance = 0.0f;
};

} // namespace engine::nav
