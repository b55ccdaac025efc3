#pragma once

#include <glm/vec3.hpp>

namespace engine::physics {

class Collider;
class Rigidbody;

/// The nearest surface a ray met. The pointers stay valid until the end of the frame.
struct RaycastHit {
    physics::Collider* Collider = nullptr;
    physics::Rigidbody* Rigidbody = nullptr; // the body the collider belongs to; null for a static collider
    glm::vec3 Point{0.0f};                   // world space
    glm::vec3 Normal{0.0f};                  // unit surface normal at Point, facing the ray's origin side
    float Distance = 0.0f;                   // metres from the ray's origin to Point
};

} // namespace engine::physics
