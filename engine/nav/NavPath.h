#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace engine::nav {

/// A path over the navmesh as its corner points, start and end included, at floor height.
struct NavPath {
    /// Complete: it ends at the destination. Partial: the destination cannot be reached and the
    /// path ends at the reachable point nearest to it. Invalid: no path (no mesh, or an end is not
    /// near the mesh); Corners is then empty.
    enum class Status { Invalid, Partial, Complete };

    Status State = Status::Invalid;
    std::vector<glm::vec3> Corners;

    /// Sum of the corner-to-corner distances.
    float Length() const;
};

} // namespace engine::nav
