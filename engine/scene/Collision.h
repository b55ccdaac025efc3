#pragma once

#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine::physics {
class Collider;
class Rigidbody;
} // namespace engine::physics

namespace engine::scene {

class Object;

struct ContactPoint {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f};
};

/// What a behaviour is told when its object starts touching another (or enters a trigger).
struct Collision {
    Ref<physics::Collider> Collider;   // the other collider
    Ref<physics::Rigidbody> Rigidbody; // the body the other collider belongs to, if any
    Ref<Object> GameObject;            // the other collider's object
    std::vector<ContactPoint> Contacts;
    glm::vec3 RelativeVelocity{0.0f};
};

} // namespace engine::scene
