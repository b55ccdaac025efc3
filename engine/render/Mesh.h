#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::render {

/// Triangle geometry in object space: positions, one normal per vertex and three indices per
/// triangle (counter-clockwise seen from the front). Primitive meshes are built once and shared;
/// dynamic meshes (view cones, fractured pieces) get new vertices and triangles at run time and
/// their normals are recomputed on every change. The renderer re-uploads a mesh when its Version
/// changes.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Name(std::move(name)) {}

    std::string Name;

    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    const std::vector<uint32_t>& Triangles() const { return _triangles; }
    size_t TriangleCount() const { return _triangles.size() / 3; }

    /// Replaces the positions. Triangles that would point past the new vertex count are dropped
    /// (and logged) so that the mesh never holds an index out of range.
    void SetVertices(std::vector<glm::vec3> vertices);
    /// Replaces the triangles. Returns false and keeps the old ones when the count is not a
    /// multiple of 3 or an index is out of range (logged).
    bool SetTriangles(std::vector<uint32_t> triangles);
    /// Both at once, checked together; false (and nothing changed) on a bad index list.
    bool Set(std::vector<glm::vec3> vertices, std::vector<uint32_t> triangles);
    /// Both at once, copied into the mesh's own storage: a mesh rebuilt every frame (a view cone)
    /// allocates nothing once its storage has grown to the largest size it has held. False (and
    /// nothing changed) on a bad index list.
    bool Assign(std::span<const glm::vec3> vertices, std::span<const uint32_t> triangles);
    /// Makes room for this many vertices (positions and normals) and triangles, so that a dynamic
    /// mesh that never grows past them allocates nothing when it changes.
    void Reserve(size_t vertexCount, size_t triangleCount);
    /// Replaces the normals of a mesh built by hand (the primitives' faceted normals); false and
    /// nothing changed when the count differs from the vertex count.
    bool SetNormals(std::vector<glm::vec3> normals);
    void Clear();

    /// Area-weighted average of the faces around each vertex; a vertex no triangle uses (or only
    /// degenerate ones) gets +Y. Vertices shared between faces come out smooth, unshared ones
    /// faceted.
    void RecalculateNormals();

    /// Axis-aligned bounds of the vertices (both zero when empty).
    glm::vec3 BoundsMin() const { return _min; }
    glm::vec3 BoundsMax() const { return _max; }
    /// Radius of the sphere around the bounds' centre that holds every vertex.
    float BoundingRadius() const { return _radius; }

    /// Bumped on every change.
    uint64_t Version() const { return _version; }
    /// Unique to this mesh object for the life of the process (a copy gets its own).
    uint64_t Id() const { return _id.Value; }

private:
    struct UniqueId {
        UniqueId();
        UniqueId(const UniqueId&) : UniqueId() {}
        UniqueId& operator=(const UniqueId&) { return *this; }
        uint64_t Value;
    };

    void Changed();

    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<uint32_t> _triangles;
    glm::vec3 _min{0.0f};
    glm::vec3 _max{0.0f};
    float _radius = 0.0f;
    uint64_t _version = 1;
    UniqueId _id;
};

} // namespace engine::render
