#pragma once

#include <glm/vec3.hpp>

namespace engine::physics {

/// A world-space axis-aligned box, in metres. An empty box has Min > Max.
struct Bounds {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};

    glm::vec3 Center() const { return (Min + Max) * 0.5f; }
    glm::vec3 Size() const { return Max - Min; }
    bool Contains(const glm::vec3& p) const {
        return p.x >= Min.x && p.y >= Min.y && p.z >= Min.z && p.x <= Max.x && p.y <= Max.y && p.z <= Max.z;
    }
};

} // namespace engine::physics
