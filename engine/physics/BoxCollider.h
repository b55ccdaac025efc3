#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics {

/// A box in the object's local space: Center and Size (full edge lengths, metres before scale).
class BoxCollider : public Collider {
public:
    glm::vec3 Center{0.0f};
    glm::vec3 Size{1.0f};

    Bounds GetBounds() const override;

    static void Reflect(scene::TypeBuilder<BoxCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale, bool convex,
                                                std::string& error) const override;
    glm::vec3 LocalCenter() const override { return Center; }
    bool GeometryChanged() const override { return Center != _builtCenter || Size != _builtSize; }
    void RememberGeometry() override {
        _builtCenter = Center;
        _builtSize = Size;
    }
    void Describe(DebugShape& shape, const glm::vec3& scale) const override;

private:
    glm::vec3 _builtCenter{0.0f};
    glm::vec3 _builtSize{1.0f};
};

} // namespace engine::physics
