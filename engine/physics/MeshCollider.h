#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace engine::physics {

/// A triangle mesh in the object's local space: Vertices, and Indices three per triangle.
/// As a static collider it is the exact triangle surface (rays do not hit a triangle from behind:
/// the front is counter-clockwise); on a Rigidbody it collides as the convex hull of its vertices.
/// An empty mesh takes no part (and is no fault). The arrays are compared by size before each
/// step: to apply an in-place edit of the same size, disable and enable the collider.
class MeshCollider : public Collider {
public:
    std::vector<glm::vec3> Vertices;
    std::vector<uint32_t> Indices;

    Bounds GetBounds() const override;

    static void Reflect(scene::TypeBuilder<MeshCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale, bool convex,
                                                std::string& error) const override;
    bool GeometryChanged() const override {
        return Vertices.size() != _builtVertices || Indices.size() != _builtIndices;
    }
    void RememberGeometry() override {
        _builtVertices = Vertices.size();
        _builtIndices = Indices.size();
    }
    void Describe(DebugShape& shape, const glm::vec3& scale) const override;

private:
    size_t _builtVertices = 0;
    size_t _builtIndices = 0;
};

} // namespace engine::physics
