#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

/// A capsule in the object's local space along one axis (Direction: 0 = x, 1 = y, 2 = z).
/// Height is the total length, caps included; a height below 2 × Radius gives a sphere.
/// The radius scales with the larger of the two other axes of the object's scale.
class CapsuleCollider : public Collider {
public:
    glm::vec3 Center{0.0f};
    float Radius = 0.5f; // metres before scale [Limit: > 0]
    float Height = 2.0f; // metres before scale [Limit: >= 0]
    int Direction = 1;   // [Limit: 0, 1 or 2]

    Bounds GetBounds() const override;

    static void Reflect(scene::TypeBuilder<CapsuleCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale, bool convex,
                                                std::string& error) const override;
    glm::vec3 LocalCenter() const override { return Center; }
    bool GeometryChanged() const override {
        return Center != _builtCenter || Radius != _builtRadius || Height != _builtHeight ||
               Direction != _builtDirection;
    }
    void RememberGeometry() override {
        _builtCenter = Center;
        _builtRadius = Radius;
        _builtHeight = Height;
        _builtDirection = Direction;
    }
    void Describe(DebugShape& shape, const glm::vec3& scale) const override;

private:
    int Axis() const { return Direction >= 0 && Direction <= 2 ? Direction : 1; }

    glm::vec3 _builtCenter{0.0f};
    float _builtRadius = 0.5f;
    float _builtHeight = 2.0f;
    int _builtDirection = 1;
};

} // namespace engine::physics
