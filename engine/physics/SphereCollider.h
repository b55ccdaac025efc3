#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

/// A sphere in the object's local space. The radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    glm::vec3 Center{0.0f};
    float Radius = 0.5f; // metres before scale [Limit: > 0]

    Bounds GetBounds() const override;

    static void Reflect(scene::TypeBuilder<SphereCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale, bool convex,
                                                std::string& error) const override;
    glm::vec3 LocalCenter() const override { return Center; }
    bool GeometryChanged() const override { return Center != _builtCenter || Radius != _builtRadius; }
    void RememberGeometry() override {
        _builtCenter = Center;
        _builtRadius = Radius;
    }
    void Describe(DebugShape& shape, const glm::vec3& scale) const override;

private:
    glm::vec3 _builtCenter{0.0f};
    float _builtRadius = 0.5f;
};

} // namespace engine::physics
