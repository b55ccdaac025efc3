#pragma once

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

/// The rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
/// When the two are parallel there is no such up, and the shortest turn from +Z is taken instead.
/// `forward` must not be zero.
inline glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f)) {
    const glm::vec3 f = glm::normalize(forward);
    const glm::vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < 1e-12f) {
        return glm::quat(glm::vec3(0.0f, 0.0f, 1.0f), f);
    }
    const glm::vec3 r = glm::normalize(right);
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}
