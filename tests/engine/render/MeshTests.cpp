/*
 * Checks that mesh geometry and the data derived from it stay consistent. The primitive shapes are
 * measured against a table of sizes and triangle counts, with each face's direction worked out
 * anew from its corners. The other mesh tests build small meshes by hand and look at the normals,
 * bounds, version and id that follow from setting vertices and triangles. Where the log is
 * captured its echo is turned off, a global switch that is turned back on at the end.
 */
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using engine::render::Mesh;
using engine::render::Primitives;
using engine::render::PrimitiveType;

namespace {

// Follows the winding: for (0, 0, 0), (0, 0, 1), (1, 0, 0) the cross product is (0, 1, 0), so that
// order faces up. A triangle without area gives NaN, which fails the comparisons made with it.
glm::vec3 FaceNormal(const Mesh& mesh, size_t triangle) {
    const auto& v = mesh.Vertices();
    const auto& t = mesh.Triangles();
    return glm::normalize(
        glm::cross(v[t[triangle * 3 + 1]] - v[t[triangle * 3]], v[t[triangle * 3 + 2]] - v[t[triangle * 3]]));
}

struct PrimitiveCase {
    PrimitiveType Type;
    size_t Triangles;
    glm::vec3 Min;
    glm::vec3 Max;
};

} // namespace

TEST(Primitives, EachShapeHasItsSizeTriangleCountAndOutwardFacetedNormals) {
    const int sides = Primitives::RoundSides;
    // A capsule has 2 * CapsuleCapRings + 1 bands from pole to pole, two of them at the poles.
    // With 3 rings that would be 2 + 2 * 5 = 12 triangles for each side.
    const PrimitiveCase cases[] = {
        {PrimitiveType::Box, 12, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {PrimitiveType::Plane, 2, {-5, 0, -5}, {5, 0, 5}},
        {PrimitiveType::Sphere, 320, glm::vec3(-0.5f), glm::vec3(0.5f)},
        // Sides as quads plus a fan on each cap.
        {PrimitiveType::Cylinder, static_cast<size_t>(sides * 4), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        // Sides as one triangle each up to the tip, plus the base fan.
        {PrimitiveType::Cone, static_cast<size_t>(sides * 2), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        // Two bands touch a pole (one triangle each side); the rest are quads.
        {PrimitiveType::Capsule,
         static_cast<size_t>(sides * (2 + 2 * (2 * Primitives::CapsuleCapRings - 1))),
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(std::string(engine::render::PrimitiveTypeName(c.Type)));
        const Mesh& mesh = *Primitives::Get(c.Type);
        EXPECT_EQ(mesh.TriangleCount(), c.Triangles);
        EXPECT_EQ(mesh.Vertices().size(), mesh.Triangles().size()) << "every face has its own corners";
        EXPECT_EQ(mesh.Normals().size(), mesh.Vertices().size());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(mesh.BoundsMin()[axis], c.Min[axis], 1e-3f);
            EXPECT_NEAR(mesh.BoundsMax()[axis], c.Max[axis], 1e-3f);
        }
        for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
            const glm::vec3 face = FaceNormal(mesh, t);
            const auto& tri = mesh.Triangles();
            const glm::vec3 centre = (mesh.Vertices()[tri[t * 3]] + mesh.Vertices()[tri[t * 3 + 1]] +
                                      mesh.Vertices()[tri[t * 3 + 2]]) /
                                     3.0f;
            // The solids are convex around the origin, so a face's centre points outwards. The
            // plane lies at y = 0, where the direction to a face's centre is at right angles to
            // its normal and the dot product would be 0.
            const glm::vec3 outward = c.Type == PrimitiveType::Plane ? glm::vec3(0, 1, 0) : centre;
            ASSERT_GT(glm::dot(face, outward), 0.0f) << "triangle " << t << " faces inwards";
            for (int corner = 0; corner < 3; ++corner) {
                const glm::vec3 n = mesh.Normals()[tri[t * 3 + corner]];
                ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
                // 0.9999 allows less than one degree between the corner normal and the face;
                // normals averaged across a box's edges would not pass.
                ASSERT_GT(glm::dot(n, face), 0.9999f) << "triangle " << t << " is not flat-shaded";
            }
        }
    }
}

TEST(Primitives, AreSharedAndParsedByName) {
    EXPECT_EQ(Primitives::Get(PrimitiveType::Box), Primitives::Get(PrimitiveType::Box));
    EXPECT_EQ(engine::render::ParsePrimitiveType("Capsule"), PrimitiveType::Capsule);
    EXPECT_FALSE(engine::render::ParsePrimitiveType("Cube").has_value());
    EXPECT_FALSE(engine::render::ParsePrimitiveType("").has_value());
}

TEST(Mesh, SharedVerticesGetAveragedNormalsAndUnusedOnesPointUp) {
    Mesh mesh;
    // Two triangles folded along the x axis at a right angle: one faces +Y, the other +Z.
    ASSERT_TRUE(mesh.Set({{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {5, 5, 5}}, {0, 1, 2, 0, 3, 1}));
    EXPECT_NEAR(mesh.Normals()[2].y, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.Normals()[3].z, 1.0f, 1e-5f);
    // Vertex 0 belongs to both triangles: (0, 1, 0) + (0, 0, 1), normalised, is 0.707 in y and z.
    const glm::vec3 shared = mesh.Normals()[0];
    EXPECT_NEAR(shared.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(shared.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(mesh.Normals()[4], glm::vec3(0, 1, 0)) << "a vertex no triangle uses";
}

TEST(Mesh, RefusesBadTrianglesAndKeepsWhatItHad) {
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    Mesh mesh("cone");
    ASSERT_TRUE(mesh.Set({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}));
    const uint64_t version = mesh.Version();
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    // Index 1 is past the single new vertex, so the whole call has to fail before the old three
    // vertices are replaced.
    EXPECT_FALSE(mesh.Set({{0, 0, 0}}, {0, 0, 1}));
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    EXPECT_EQ(mesh.Vertices().size(), 3u);
    EXPECT_EQ(mesh.Version(), version);
    EXPECT_TRUE(log.Contains("Mesh 'cone': triangles refused: index 2 is 3 but there are 3 vertices"));
    engine::Log::SetEcho(true);
}

TEST(Mesh, FewerVerticesDropTrianglesThatWouldPointPastThem) {
    engine::LogCapture log;
    engine::Log::SetEcho(false);
    Mesh mesh;
    ASSERT_TRUE(mesh.Set({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}));
    mesh.SetVertices({{0, 0, 0}, {0, 0, 2}, {2, 0, 0}});
    EXPECT_EQ(mesh.TriangleCount(), 1u) << "same count: the triangles stay";
    EXPECT_NEAR(mesh.BoundsMax().x, 2.0f, 1e-6f);
    // Indices 1 and 2 now point past the only vertex, so the triangle goes, while the normals
    // shrink along with the vertices.
    mesh.SetVertices({{0, 0, 0}});
    EXPECT_EQ(mesh.TriangleCount(), 0u);
    EXPECT_EQ(mesh.Normals().size(), 1u);
    engine::Log::SetEcho(true);
}

TEST(Mesh, EveryChangeBumpsTheVersionAndACopyIsANewMesh) {
    Mesh mesh;
    const uint64_t v0 = mesh.Version();
    mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    const uint64_t v1 = mesh.Version();
    mesh.SetTriangles({0, 1, 2});
    EXPECT_LT(v0, v1);
    EXPECT_LT(v1, mesh.Version());
    const Mesh copy = mesh;
    // The copy keeps the geometry but not the id, so code that tells meshes apart by id does not
    // mix the two up.
    EXPECT_NE(copy.Id(), mesh.Id());
    EXPECT_EQ(copy.TriangleCount(), 1u);
}
