#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine::physics {

class Collider;

/// One collider as the simulation sees it, in world space, for a debug overlay.
struct DebugShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };

    Kind Type = Kind::Box;
    const Collider* Source = nullptr;
    glm::vec3 Position{0.0f}; // the shape's centre
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 HalfExtents{0.0f};      // box, metres (scale applied)
    float Radius = 0.0f;              // sphere and capsule
    float Height = 0.0f;              // capsule: total height, caps included
    int Axis = 1;                     // capsule: 0 = x, 1 = y, 2 = z (local)
    std::vector<glm::vec3> Triangles; // mesh: world-space corners, three per triangle
    bool IsTrigger = false;
    bool IsStatic = false; // no Rigidbody
    bool IsKinematic = false;
    bool IsSleeping = false;
};

} // namespace engine::physics
