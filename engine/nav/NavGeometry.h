#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine::nav {

/// World-space triangle soup a navmesh is built from. Triangles are wound counter-clockwise seen
/// from the side they face (normal = cross(b - a, c - a)), so the top of a floor faces +Y.
struct NavGeometry {
    std::vector<float> Vertices; // x, y, z per vertex
    std::vector<int> Triangles;  // three vertex indices per triangle
    glm::vec3 BoundsMin{0.0f};
    glm::vec3 BoundsMax{0.0f};

    bool Empty() const { return Triangles.empty(); }
    int VertexCount() const { return static_cast<int>(Vertices.size() / 3); }
    int TriangleCount() const { return static_cast<int>(Triangles.size() / 3); }

    /// The 12 triangles of a box of `size` centred on `center`, both in the local space that
    /// `toWorld` maps to the world. Negative sizes are taken as their magnitude.
    void AddBox(const glm::vec3& center, const glm::vec3& size, const glm::mat4& toWorld);
    /// Indexed triangles in local space. A mirroring transform keeps the faces facing outwards.
    /// Returns false (adding nothing) when the index count is not a multiple of three, an index is
    /// out of range or a vertex is not finite.
    bool AddTriangles(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                      const glm::mat4& toWorld);

    /// Content key of the triangles (in order), for the build cache.
    uint64_t ContentHash() const;

private:
    int AddVertex(const glm::vec3& world);
};

} // namespace engine::nav
