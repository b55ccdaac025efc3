/*
 * Keeps a mesh's positions, normals and indices consistent with each other. The geometry setters
 * check the index list against the vertex count, then run RecalculateNormals, which ends in
 * Changed to bump the version and refit the bounds. SetNormals and Clear go straight to Changed.
 * Because a geometry change recomputes the normals, hand-made normals have to be set after the
 * geometry.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine::render {
namespace {

/// Empty when fine, else why the list is unusable.
std::string CheckTriangles(std::span<const uint32_t> triangles, size_t vertexCount) {
    if (triangles.size() % 3 != 0) {
        return "the index count " + std::to_string(triangles.size()) + " is not a multiple of 3";
    }
    for (size_t i = 0; i < triangles.size(); ++i) {
        // Indices are unsigned, so this one comparison covers the whole range; with no vertices,
        // only an empty list passes.
        if (triangles[i] >= vertexCount) {
            return "index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + " but there are " +
                   std::to_string(vertexCount) + " vertices";
        }
    }
    return {};
}

} // namespace

Mesh::UniqueId::UniqueId() {
    // Relaxed order is enough: fetch_add alone makes the values distinct, and no other data is
    // published through the counter.
    static std::atomic<uint64_t> next{1};
    Value = next.fetch_add(1, std::memory_order_relaxed);
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    _vertices = std::move(vertices);
    // The new positions are already stored, so the old indices are tested against them. Going from
    // 8 vertices to 4 while index 5 is in use drops the whole list, not just that triangle.
    if (const std::string fault = CheckTriangles(_triangles, _vertices.size()); !fault.empty()) {
        Log::Write("Mesh '" + Name + "': triangles dropped after the vertices changed: " + fault);
        _triangles.clear();
    }
    RecalculateNormals();
}

bool Mesh::SetTriangles(std::vector<uint32_t> triangles) {
    if (const std::string fault = CheckTriangles(triangles, _vertices.size()); !fault.empty()) {
        Log::Write("Mesh '" + Name + "': triangles refused: " + fault);
        return false;
    }
    _triangles = std::move(triangles);
    RecalculateNormals();
    return true;
}

bool Mesh::Set(std::vector<glm::vec3> vertices, std::vector<uint32_t> triangles) {
    // Checked against the incoming vertices before either member is touched, so a refusal leaves
    // geometry, normals and version as they were.
    if (const std::string fault = CheckTriangles(triangles, vertices.size()); !fault.empty()) {
        Log::Write("Mesh '" + Name + "': geometry refused: " + fault);
        return false;
    }
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    RecalculateNormals();
    return true;
}

bool Mesh::Assign(std::span<const glm::vec3> vertices, std::span<const uint32_t> triangles) {
    if (const std::string fault = CheckTriangles(triangles, vertices.size()); !fault.empty()) {
        Log::Write("Mesh '" + Name + "': geometry refused: " + fault);
        return false;
    }
    _vertices.assign(vertices.begin(), vertices.end());
    _triangles.assign(triangles.begin(), triangles.end());
    RecalculateNormals();
    return true;
}

void Mesh::Reserve(size_t vertexCount, size_t triangleCount) {
    _vertices.reserve(vertexCount);
    _normals.reserve(vertexCount);
    _triangles.reserve(triangleCount * 3);
}

bool Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (normals.size() != _vertices.size()) {
        Log::Write("Mesh '" + Name + "': " + std::to_string(normals.size()) + " normals for " +
                   std::to_string(_vertices.size()) + " vertices refused");
        return false;
    }
    _normals = std::move(normals);
    // RecalculateNormals would overwrite the normals just stored, so only the version and bounds
    // are refreshed.
    Changed();
    return true;
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _triangles.clear();
    Changed();
}

void Mesh::RecalculateNormals() {
    _normals.assign(_vertices.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
        const uint32_t a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        const glm::vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        _normals[a] += face;
        _normals[b] += face;
        _normals[c] += face;
    }
    for (glm::vec3& n : _normals) {
        const float length = glm::length(n);
        // Unused vertices, degenerate faces and opposite faces that cancel leave a sum near zero,
        // which cannot be divided by.
        n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    Changed();
}

void Mesh::Changed() {
    ++_version;
    if (_vertices.empty()) {
        _min = _max = glm::vec3(0.0f);
        _radius = 0.0f;
        return;
    }
    _min = _max = _vertices.front();
    for (const glm::vec3& v : _vertices) {
        _min = glm::min(_min, v);
        _max = glm::max(_max, v);
    }
    // The radius needs a second pass because the centre is known only once the box is complete.
    // Two vertices at x = 0 and x = 2 give centre 1 and radius 1.
    const glm::vec3 centre = (_min + _max) * 0.5f;
    float radius2 = 0.0f;
    for (const glm::vec3& v : _vertices) {
        const glm::vec3 d = v - centre;
        radius2 = std::max(radius2, glm::dot(d, d));
    }
    _radius = std::sqrt(radius2);
}

} // namespace engine::render
