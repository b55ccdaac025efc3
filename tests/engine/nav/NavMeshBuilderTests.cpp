/*
 * Builds navmeshes from small hand-made geometry and checks surface height, walkable facing,
 * clearance around obstacles, repeatable output and error texts. Triangles collected in a
 * NavGeometry go through NavMeshBuilder::Build, which yields a block of bytes, and NavMesh::Create
 * turns those bytes into a mesh that can be sampled. A test goes only as far along that chain as
 * it needs. Where a mesh is created, Build and Create get the same NavConfig. The tests share just
 * a constant and two helpers, so they can run in any order.
 */
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::nav::NavConfig;
using engine::nav::NavGeometry;
using engine::nav::NavHit;
using engine::nav::NavMesh;
using engine::nav::NavMeshBuilder;

const glm::mat4 Identity(1.0f);

// A 20 x 20 m floor box whose top face is at `top`.
NavGeometry FloorAt(float top) {
    NavGeometry geometry;
    // The box is 1 m thick and placed by its centre, so the centre lies half a metre below the
    // wanted top: a top of 2 gives a centre at 1.5 and a box from 1 to 2.
    geometry.AddBox(glm::vec3(0.0f, top - 0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f), Identity);
    return geometry;
}

// Returns null after a failed build. ADD_FAILURE records the failure but does not end the calling
// test, so a caller has to check the pointer with ASSERT_NE before using it. A fatal ASSERT cannot
// be used in here because the function returns a value.
std::unique_ptr<NavMesh> BuildMesh(const NavGeometry& geometry, const NavConfig& config = {}) {
    NavMeshBuilder builder;
    if (!builder.Build(geometry, config)) {
        ADD_FAILURE() << builder.Error();
        return nullptr;
    }
    return NavMesh::Create(builder.Data(), config);
}

TEST(NavMeshBuilder, TheSurfaceComesOutAtTheHeightOfTheFloorGeometry) {
    const NavConfig config;
    struct Case {
        float Top;
        float Tolerance;
    };
    // Whole multiples of CellHeight come out exact; other heights within half a cell.
    const Case cases[] = {{0.0f, 0.002f},
                          {0.5f, 0.002f},
                          {2.0f, 0.002f},
                          {-3.0f, 0.002f},
                          {1.25f, 0.5f * config.CellHeight + 0.002f},
                          {0.37f, 0.5f * config.CellHeight + 0.002f}};
    for (const Case& c : cases) {
        // Adds the height to the failure messages, which would otherwise look alike for all the
        // cases.
        SCOPED_TRACE(c.Top);
        const auto mesh = BuildMesh(FloorAt(c.Top), config);
        ASSERT_NE(mesh, nullptr);
        NavHit hit;
        // The probe starts half a metre above the floor with a 1 m reach. The point is well inside
        // the floor's rim, so the nearest surface lies straight below and x and z must come back
        // unchanged.
        ASSERT_TRUE(mesh->SamplePosition(glm::vec3(3.0f, c.Top + 0.5f, -2.0f), 1.0f, hit));
        EXPECT_NEAR(hit.Position.y, c.Top, c.Tolerance);
        EXPECT_NEAR(hit.Position.x, 3.0f, 1e-4f);
        EXPECT_NEAR(hit.Position.z, -2.0f, 1e-4f);
    }
}

TEST(NavMeshBuilder, OnlyFacesThatPointUpAreWalkable) {
    // One 10 x 10 m quad at y = 0, wound counter-clockwise seen from above (facing up) or from below.
    const std::vector<glm::vec3> corners = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // For the first triangle of `up` the edges from corner 0 are (10, 0, 10) and (10, 0, 0). Their
    // cross product is (0, 100, 0), which points up. `down` swaps the last two indices of each
    // triangle and so turns the normal over.
    const std::vector<uint32_t> up = {0, 2, 1, 0, 3, 2};
    const std::vector<uint32_t> down = {0, 1, 2, 0, 2, 3};

    NavGeometry facingUp;
    ASSERT_TRUE(facingUp.AddTriangles(corners, up, Identity));
    NavMeshBuilder builder;
    EXPECT_TRUE(builder.Build(facingUp, NavConfig{})) << builder.Error();
    EXPECT_GT(builder.PolygonCount(), 0);

    NavGeometry facingDown;
    ASSERT_TRUE(facingDown.AddTriangles(corners, down, Identity));
    EXPECT_FALSE(builder.Build(facingDown, NavConfig{}));
    EXPECT_NE(builder.Error().find("no walkable surface"), std::string::npos) << builder.Error();
    // The same builder succeeded just before, so this also checks that a failed build leaves none
    // of the earlier mesh behind.
    EXPECT_TRUE(builder.Data().empty());

    // A mirroring transform turns the winding over; the geometry keeps its faces the right way.
    NavGeometry mirrored;
    // Scaling x by -1 maps the square onto itself but reverses its winding. Unless AddTriangles
    // makes up for that, the quad would face down and the build would fail like the one above.
    ASSERT_TRUE(mirrored.AddTriangles(corners, up, glm::scale(Identity, glm::vec3(-1.0f, 1.0f, 1.0f))));
    EXPECT_TRUE(builder.Build(mirrored, NavConfig{})) << builder.Error();
    NavGeometry mirroredBox;
    mirroredBox.AddBox(glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f),
                       glm::scale(Identity, glm::vec3(1.0f, 1.0f, -2.0f)));
    EXPECT_TRUE(builder.Build(mirroredBox, NavConfig{})) << builder.Error();
}

TEST(NavMeshBuilder, ObstaclesAreCutOutWithTheAgentRadiusAroundThem) {
    NavGeometry geometry = FloorAt(0.0f);
    geometry.AddBox(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(2.0f, 2.0f, 2.0f), Identity);
    NavConfig config;
    config.AgentRadius = 0.6f;
    const auto mesh = BuildMesh(geometry, config);
    ASSERT_NE(mesh, nullptr);
    NavHit hit;
    // From the middle of the box's footprint the nearest floor is beyond the radius from its side.
    ASSERT_TRUE(mesh->SamplePosition(glm::vec3(0.0f, 0.0f, 0.9f), 2.0f, hit));
    // The box side is at z = 1, so a radius of 0.6 keeps the mesh at 1.6 or further out. The voxel
    // grid can push the edge outwards by up to one more cell, which sets the upper bound.
    EXPECT_GE(std::abs(hit.Position.z), 1.0f + config.AgentRadius - 0.01f);
    EXPECT_LE(std::abs(hit.Position.z), 1.0f + config.AgentRadius + config.CellSize + 0.01f);
    EXPECT_NEAR(hit.Position.y, 0.0f, 0.002f) << "not the box top";
}

TEST(NavMeshBuilder, TheSameInputGivesTheSameBytes) {
    NavGeometry geometry = FloorAt(0.0f);
    for (int i = 0; i < 6; ++i) {
        // The boxes stand at x = -7, -4, -1, 2, 5 and 8, each turned 0.3 radians further than the
        // last, so their outlines cut the voxel grid at different angles.
        geometry.AddBox(
            glm::vec3(-7.0f + 3.0f * static_cast<float>(i), 1.0f, 2.0f * std::sin(static_cast<float>(i))),
            glm::vec3(1.0f, 2.0f, 1.5f),
            glm::rotate(Identity, 0.3f * static_cast<float>(i), glm::vec3(0, 1, 0)));
    }
    for (const auto partition : {engine::nav::NavPartition::Watershed, engine::nav::NavPartition::Monotone}) {
        NavConfig config;
        config.Partition = partition;
        // Two separate builders, so that the second result cannot match merely because state was
        // left over from the first.
        NavMeshBuilder first;
        NavMeshBuilder second;
        ASSERT_TRUE(first.Build(geometry, config)) << first.Error();
        ASSERT_TRUE(second.Build(geometry, config)) << second.Error();
        EXPECT_EQ(first.Data(), second.Data());
        EXPECT_EQ(first.PolygonCount(), second.PolygonCount());
    }
    // The hash has to be right in both directions: missing a field that shapes the mesh would let
    // an outdated mesh be reused, and including one that does not would force needless rebuilds.
    NavConfig coarser;
    coarser.CellSize = 0.3f;
    EXPECT_NE(coarser.BuildHash(), NavConfig{}.BuildHash());
    NavConfig crowdOnly;
    crowdOnly.MaxAgents = 7;
    crowdOnly.CacheFolder = "elsewhere";
    EXPECT_EQ(crowdOnly.BuildHash(), NavConfig{}.BuildHash())
        << "fields that do not shape the mesh do not change its key";
}

TEST(NavMeshBuilder, RefusesWhatItCannotBuildAndSaysWhy) {
    // One builder serves all the refusals. Each failed Build replaces the previous error text, so
    // the text is checked before the next Build.
    NavMeshBuilder builder;
    EXPECT_FALSE(builder.Build(NavGeometry{}, NavConfig{}));
    EXPECT_EQ(builder.Error(), "no navigation-static geometry to build from");

    NavConfig bad;
    bad.CellSize = 0.0f;
    EXPECT_FALSE(builder.Build(FloorAt(0.0f), bad));
    EXPECT_NE(builder.Error().find("\"CellSize\" is 0.000000 but must be between 0.050000 and 2.000000"),
              std::string::npos)
        << builder.Error();

    NavGeometry huge;
    // Only the long side is too big: 5000 m needs more than 4096 cells whenever a cell is smaller
    // than about 1.22 m.
    huge.AddBox(glm::vec3(0.0f), glm::vec3(5000.0f, 1.0f, 10.0f), Identity);
    EXPECT_FALSE(builder.Build(huge, NavConfig{}));
    EXPECT_NE(builder.Error().find("more than 4096 cells"), std::string::npos) << builder.Error();

    // Walls closer together than the agent's width leave nothing to walk on.
    NavGeometry narrow;
    // This is a strip of floor 0.6 m wide. The agent radius is taken off both long edges, so
    // nothing is left once the radius reaches 0.3 m.
    narrow.AddBox(glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(0.6f, 1.0f, 10.0f), Identity);
    EXPECT_FALSE(builder.Build(narrow, NavConfig{}));
    EXPECT_NE(builder.Error().find("no walkable surface"), std::string::npos) << builder.Error();
}

TEST(NavGeometry, MalformedTrianglesAreRefusedWhole) {
    const std::vector<glm::vec3> three = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* What;
        std::vector<glm::vec3> Vertices;
        std::vector<uint32_t> Indices;
    };
    const Case cases[] = {
        {"an index count that is not a multiple of 3", three, {0, 1}},
        {"an index past the vertices", three, {0, 1, 3}},
        {"a vertex that is not a number", {{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        NavGeometry geometry;
        // A box goes in first, so that a refusal which wiped the geometry would not pass for one
        // that added nothing. It accounts for the 12 triangles expected below, two on each of six
        // faces.
        geometry.AddBox(glm::vec3(0.0f), glm::vec3(1.0f), Identity);
        const uint64_t before = geometry.ContentHash();
        EXPECT_FALSE(geometry.AddTriangles(c.Vertices, c.Indices, Identity)) << c.What;
        EXPECT_EQ(geometry.ContentHash(), before) << c.What << ": nothing added";
        EXPECT_EQ(geometry.TriangleCount(), 12) << c.What;
    }
}

TEST(NavMesh, RefusesDataThatIsNotANavmesh) {
    std::string error;
    const std::vector<unsigned char> tiny(10, 0);
    // Ten zero bytes would fail the magic number test too, so the expected message shows that the
    // length is checked first.
    EXPECT_EQ(NavMesh::Create(tiny, NavConfig{}, &error), nullptr);
    EXPECT_EQ(error, "navmesh data of 10 bytes is too short");

    NavMeshBuilder builder;
    ASSERT_TRUE(builder.Build(FloorAt(0.0f), NavConfig{}));
    std::vector<unsigned char> data = builder.Data();
    // Flipping all the bits changes the byte whatever its value was. The length stays valid, so
    // the refusal has to come from the magic number.
    data[0] ^= 0xFF;
    EXPECT_EQ(NavMesh::Create(data, NavConfig{}, &error), nullptr);
    EXPECT_EQ(error, "not navmesh data (wrong magic number)");
}

} // namespace
