/*
 * Builds the engine's primitive shapes in code and keeps one shared mesh of each. The shape
 * functions work out corner positions and hand their faces to a FacetBuilder, which orders and
 * numbers the corners and passes them to a Mesh. Cylinder, cone and capsule all come out of one
 * lathe, which turns an outline around Y. Build makes a new mesh on each call, while Get calls it
 * on the first request for a shape and keeps the result under a lock.
 */
#include "engine/render/Primitives.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace engine::render {
namespace {

/// Collects faceted triangles: three fresh vertices and one normal per face.
class FacetBuilder {
public:
    /// Unshared corners make RecalculateNormals give each face its own normal.
    /// `outward` says which side is the front; the winding is flipped when the corners come in
    /// the other order, so shapes can be written without minding the order of each face.
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) {
        // The cross product is twice the triangle's area long and points to the side from which a,
        // b, c run counter-clockwise. Only the sign of its dot product with `outward` counts, so
        // callers need not normalise that vector.
        glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (length < 1e-9f) {
            return; // degenerate (a pole of a ring): nothing to draw
        }
        if (glm::dot(n, outward) < 0.0f) {
            std::swap(b, c);
        }
        for (const glm::vec3& p : {a, b, c}) {
            // The index is taken before the push, so it is the position this vertex is about to
            // get.
            _triangles.push_back(static_cast<uint32_t>(_vertices.size()));
            _vertices.push_back(p);
        }
    }
    // The corners must go round the edge in order, either way, because the split runs along the
    // diagonal a-c.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    Mesh Finish(std::string name) {
        Mesh mesh(std::move(name));
        mesh.Set(std::move(_vertices), std::move(_triangles));
        return mesh;
    }

private:
    std::vector<glm::vec3> _vertices;
    std::vector<uint32_t> _triangles;
};

glm::vec3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

Mesh BuildBox() {
    FacetBuilder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            // u and v span the face. For axis 0 and sign +1 the corners are (0.5, +-0.5, +-0.5);
            // with sign -1 the same order winds the other way and Triangle turns it round.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const glm::vec3 c = n * h;
            b.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return b.Finish("Box");
}

Mesh BuildPlane() {
    FacetBuilder b;
    const float h = 5.0f;
    const glm::vec3 up(0, 1, 0);
    // In this order the first triangle's cross product is (0, -100, 0), facing down, so the `up`
    // hint makes Triangle swap two corners.
    b.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, up);
    return b.Finish("Plane");
}

Mesh BuildSphere() {
    // Icosahedron refined by splitting each face in four, pushed out to the sphere.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                     {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                     {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<uint32_t, 3>> faces = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (glm::vec3& p : points) {
        p = glm::normalize(p);
    }
    for (int level = 0; level < Primitives::SphereSubdivisions; ++level) {
        // Two faces share each edge and walk it in opposite directions. Keying by the ordered pair
        // gives both the same midpoint, so two levels take 12 points to 42 and then 162 without
        // duplicates.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
        auto midpoint = [&](uint32_t i, uint32_t j) {
            const auto key = std::minmax(i, j);
            if (const auto it = midpoints.find(key); it != midpoints.end()) {
                return it->second;
            }
            points.push_back(glm::normalize(points[i] + points[j]));
            return midpoints[key] = static_cast<uint32_t>(points.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> refined;
        for (const auto& [a, b, c] : faces) {
            const uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            refined.insert(refined.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(refined);
    }
    FacetBuilder b;
    for (const auto& [i, j, k] : faces) {
        const glm::vec3 p = points[i] * 0.5f, q = points[j] * 0.5f, r = points[k] * 0.5f;
        // The sphere is centred on the origin, so the sum of a face's corners points outwards.
        b.Triangle(p, q, r, p + q + r);
    }
    return b.Finish("Sphere");
}

/// A round solid along Y: rings of (radius, y) from bottom to top, closed at both ends. Each band
/// between two rings is faceted; a ring of radius 0 is a pole.
Mesh BuildLathe(const std::vector<glm::vec2>& profile, std::string name, bool capBottom, bool capTop) {
    FacetBuilder b;
    const int sides = Primitives::RoundSides;
    const float step = glm::two_pi<float>() / static_cast<float>(sides);
    for (int s = 0; s < sides; ++s) {
        const float a0 = step * static_cast<float>(s), a1 = a0 + step;
        const glm::vec3 mid(std::cos(a0 + step * 0.5f), 0.0f, std::sin(a0 + step * 0.5f));
        for (size_t r = 0; r + 1 < profile.size(); ++r) {
            const glm::vec2 lo = profile[r], hi = profile[r + 1];
            const glm::vec3 p00 = Ring(a0, lo.x, lo.y), p10 = Ring(a1, lo.x, lo.y);
            const glm::vec3 p01 = Ring(a0, hi.x, hi.y), p11 = Ring(a1, hi.x, hi.y);
            // Outward is away from the axis, tilted by the band's slope.
            const glm::vec2 slope = glm::normalize(glm::vec2(hi.y - lo.y, lo.x - hi.x));
            // For the cone the band runs from (0.5, -0.5) to (0, 0.5), so slope is (1, 0.5)
            // normalised, about (0.89, 0.45): out and up. Neighbouring profile points must differ,
            // or there is no length to normalise by.
            const glm::vec3 outward = mid * slope.x + glm::vec3(0, slope.y, 0);
            // Where one ring is a pole two corners coincide, and Triangle drops that half of the
            // quad.
            b.Quad(p00, p10, p11, p01, outward);
        }
        if (capBottom) {
            const glm::vec2 ring = profile.front();
            b.Triangle({0, ring.y, 0}, Ring(a0, ring.x, ring.y), Ring(a1, ring.x, ring.y), {0, -1, 0});
        }
        if (capTop) {
            const glm::vec2 ring = profile.back();
            b.Triangle({0, ring.y, 0}, Ring(a0, ring.x, ring.y), Ring(a1, ring.x, ring.y), {0, 1, 0});
        }
    }
    return b.Finish(std::move(name));
}

Mesh BuildCapsule() {
    const float r = 0.5f, half = 0.5f; // the straight part spans y = -0.5..0.5, the caps reach +-1
    std::vector<glm::vec2> profile;
    const int rings = Primitives::CapsuleCapRings;
    for (int i = 0; i <= rings; ++i) { // bottom pole up to the equator
        const float a = -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(i) / rings;
        profile.emplace_back(std::cos(a) * r, -half + std::sin(a) * r);
    }
    // Starts at the equator radius again, one unit higher, so the band between the two loops
    // becomes the straight part.
    for (int i = 0; i <= rings; ++i) { // equator up to the top pole
        const float a = glm::half_pi<float>() * static_cast<float>(i) / rings;
        profile.emplace_back(std::cos(a) * r, half + std::sin(a) * r);
    }
    // The cosine of a float half pi is not exactly 0. Without this the poles would be tiny rings
    // whose sliver triangles could pass the size check in Triangle.
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    return BuildLathe(profile, "Capsule", false, false);
}

} // namespace

Mesh Primitives::Build(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Box:
        return BuildBox();
    case PrimitiveType::Sphere:
        return BuildSphere();
    case PrimitiveType::Capsule:
        return BuildCapsule();
    case PrimitiveType::Cylinder:
        return BuildLathe({{0.5f, -1.0f}, {0.5f, 1.0f}}, "Cylinder", true, true);
    case PrimitiveType::Plane:
        return BuildPlane();
    case PrimitiveType::Cone:
        return BuildLathe({{0.5f, -0.5f}, {0.0f, 0.5f}}, "Cone", true, false);
    }
    return Mesh();
}

std::shared_ptr<const Mesh> Primitives::Get(PrimitiveType type) {
    static std::mutex mutex;
    static std::map<PrimitiveType, std::shared_ptr<const Mesh>> cache;
    // Held while building too, so threads asking for the same shape at once get the same mesh.
    const std::lock_guard lock(mutex);
    // The first request adds an empty pointer. Should Build throw, it stays empty and the next
    // call tries again.
    auto& slot = cache[type];
    if (!slot) {
        slot = std::make_shared<const Mesh>(Build(type));
    }
    return slot;
}

// Compares exactly, case included: "box" finds nothing.
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name) {
    for (const auto& [value, valueName] : scene::EnumNames<PrimitiveType>::Values) {
        if (valueName == name) {
            return value;
        }
    }
    return std::nullopt;
}

// The result views the static table or the literal "?", so it stays valid after the call.
std::string_view PrimitiveTypeName(PrimitiveType type) {
    for (const auto& [value, valueName] : scene::EnumNames<PrimitiveType>::Values) {
        if (value == type) {
            return valueName;
        }
    }
    return "?";
}

} // namespace engine::render
