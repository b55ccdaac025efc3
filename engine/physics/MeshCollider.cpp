/*
 * Turns a vertex list and an index list into a Bullet collision shape, a bounding box and debug
 * triangles. MakeShape checks the data first, then builds either a convex hull from the vertices
 * or a static mesh from the triangles; a failed check gives a null shape with the reason in error.
 * Describe reads the same lists without going through MakeShape, so it repeats the index checks
 * for itself.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <limits>

namespace engine::physics {

ENGINE_REFLECT(MeshCollider);

void MeshCollider::Reflect(scene::TypeBuilder<MeshCollider>& type) {
    type.Base<Collider>().Field("Vertices", &MeshCollider::Vertices).Field("Indices", &MeshCollider::Indices);
}

namespace {
/// A triangle-mesh shape that owns its triangles (Bullet's shape only points at them).
class OwnedMeshShape : public btBvhTriangleMeshShape {
public:
    // The base is built first and reads the triangles through mesh.get() to make its tree; only
    // then does the pointer move into _mesh, which keeps them alive with the shape.
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), _mesh(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> _mesh;
};
} // namespace

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& scale, bool convex,
                                                          std::string& error) const {
    if (Vertices.empty() && Indices.empty()) {
        return nullptr; // nothing there (yet): no fault to report
    }
    if (Vertices.empty()) {
        error = "the mesh has indices but no vertices";
        return nullptr;
    }
    for (size_t i = 0; i < Vertices.size(); ++i) {
        const glm::vec3& v = Vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "vertex " + std::to_string(i) + " is not finite";
            return nullptr;
        }
    }
    if (Indices.size() % 3 != 0) {
        error = "Indices hold three per triangle, got " + std::to_string(Indices.size());
        return nullptr;
    }
    for (size_t i = 0; i < Indices.size(); ++i) {
        // With 4 vertices the highest index allowed is 3; the triangle loop below relies on this
        // and reads Vertices unchecked.
        if (Indices[i] >= Vertices.size()) {
            error = "index " + std::to_string(i) + " is " + std::to_string(Indices[i]) + ", past the " +
                    std::to_string(Vertices.size()) + " vertices";
            return nullptr;
        }
    }
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box, which is worked out once after the last point
        // instead of after each one.
        for (const glm::vec3& v : Vertices) {
            hull->addPoint(ToBullet(v * scale), false);
        }
        hull->recalcLocalAabb();
        return hull;
    }
    // An empty list passes the multiple-of-three test above; a hull can do without triangles, a
    // static mesh cannot.
    if (Indices.empty()) {
        error = "a static mesh needs triangles, Indices is empty";
        return nullptr;
    }
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    for (size_t i = 0; i < Indices.size(); i += 3) {
        mesh->addTriangle(ToBullet(Vertices[Indices[i]] * scale), ToBullet(Vertices[Indices[i + 1]] * scale),
                          ToBullet(Vertices[Indices[i + 2]] * scale));
    }
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

Bounds MeshCollider::GetBounds() const {
    if (Vertices.empty()) {
        const glm::vec3 p = GetTransform().GetPosition();
        return Bounds{p, p};
    }
    // Starts inside out, so the first vertex sets both corners.
    glm::vec3 min(std::numeric_limits<float>::max());
    glm::vec3 max(-std::numeric_limits<float>::max());
    for (const glm::vec3& v : Vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    return LocalBoxToWorld(min, max);
}

void MeshCollider::Describe(DebugShape& shape, const glm::vec3& scale) const {
    shape.Type = DebugShape::Kind::Mesh;
    shape.Triangles.clear();
    if (Indices.size() % 3 != 0) {
        return;
    }
    shape.Triangles.reserve(Indices.size());
    for (uint32_t index : Indices) {
        // One bad index drops the whole list, so the overlay does not get part of a mesh.
        if (index >= Vertices.size()) {
            shape.Triangles.clear();
            return;
        }
        shape.Triangles.push_back(Vertices[index] * scale);
    }
}

} // namespace engine::physics
