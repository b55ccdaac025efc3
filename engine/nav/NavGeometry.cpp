/*
 * Collects world-space triangles and their bounds as input for a navmesh build. AddBox and
 * AddTriangles both transform their points, store them through AddVertex and append indices into
 * the shared vertex list, keeping the winding right under mirroring transforms. ContentHash then
 * identifies the collected geometry.
 */
#include "engine/nav/NavGeometry.h"

#include "engine/nav/NavHash.h"

#include <glm/common.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace engine::nav {

int NavGeometry::AddVertex(const glm::vec3& world) {
    // The first vertex seeds both bounds; otherwise their earlier value would count as a point of
    // the geometry.
    if (Vertices.empty()) {
        BoundsMin = BoundsMax = world;
    } else {
        BoundsMin = glm::min(BoundsMin, world);
        BoundsMax = glm::max(BoundsMax, world);
    }
    Vertices.insert(Vertices.end(), {world.x, world.y, world.z});
    return VertexCount() - 1;
}

void NavGeometry::AddBox(const glm::vec3& center, const glm::vec3& size, const glm::mat4& toWorld) {
    // A negative size would swap corners and turn the faces inside out, hence the absolute value.
    const glm::vec3 h = glm::abs(size) * 0.5f;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        // For example i = 5 (binary 101) gives +x, -y, +z.
        const glm::vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        v[i] = AddVertex(glm::vec3(toWorld * glm::vec4(center + corner, 1.0f)));
    }
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2. Each face is two triangles
    // wound so that cross(b - a, c - a) points out of the box.
    static constexpr int faces[6][4] = {
        {2, 6, 7, 3}, // +y
        {0, 1, 5, 4}, // -y
        {1, 3, 7, 5}, // +x
        {0, 4, 6, 2}, // -x
        {4, 5, 7, 6}, // +z
        {0, 2, 3, 1}, // -z
    };
    // A negative determinant, such as a scale of (-1, 1, 1) gives, flips the winding; swapping two
    // corners of each triangle turns it outwards again.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
    for (const auto& f : faces) {
        const int quad[4] = {v[f[0]], v[f[1]], v[f[2]], v[f[3]]};
        if (mirrored) {
            Triangles.insert(Triangles.end(), {quad[0], quad[2], quad[1], quad[0], quad[3], quad[2]});
        } else {
            Triangles.insert(Triangles.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
        }
    }
}

bool NavGeometry::AddTriangles(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                               const glm::mat4& toWorld) {
    // All input is checked before anything is appended, so a false return leaves the geometry as
    // it was.
    if (indices.size() % 3 != 0) {
        return false;
    }
    for (uint32_t index : indices) {
        if (index >= vertices.size()) {
            return false;
        }
    }
    for (const glm::vec3& vertex : vertices) {
        if (!std::isfinite(vertex.x) || !std::isfinite(vertex.y) || !std::isfinite(vertex.z)) {
            return false;
        }
    }
    // Indices count from the start of this mesh: with 8 vertices already stored, index 2 becomes
    // 10.
    const int base = VertexCount();
    for (const glm::vec3& vertex : vertices) {
        AddVertex(glm::vec3(toWorld * glm::vec4(vertex, 1.0f)));
    }
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const int a = base + static_cast<int>(indices[i]);
        const int b = base + static_cast<int>(indices[i + 1]);
        const int c = base + static_cast<int>(indices[i + 2]);
        if (mirrored) {
            Triangles.insert(Triangles.end(), {a, c, b});
        } else {
            Triangles.insert(Triangles.end(), {a, b, c});
        }
    }
    return true;
}

uint64_t NavGeometry::ContentHash() const {
    NavHash hash;
    // The counts go in first, so the hash also covers where the vertex data ends and the indices
    // begin.
    const uint64_t counts[2] = {Vertices.size(), Triangles.size()};
    hash.AddBytes(counts, sizeof(counts));
    hash.AddBytes(Vertices.data(), Vertices.size() * sizeof(float));
    hash.AddBytes(Triangles.data(), Triangles.size() * sizeof(int));
    return hash.Value();
}

} // namespace engine::nav
