/*
 * Loads a small level with one view cone and a wall into a test engine and checks the cone from
 * its single rays up to the mesh it draws. The first tests call DirFromAngle, ViewCast and
 * FindEdge directly; the next ones inspect the mesh filled by DrawFieldOfView or count how often
 * engine ticks rewrite it. They all start with LoadCone, whose ticks must come before the first
 * cast. The last test needs no cone: it loads levels with bad enemy stats and reads the captured
 * log.
 */
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/enemies/FieldOfView.h"
#include "tests/support/EngineFixture.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A cone at the origin looking along +Z (6 m, 90 degrees, a ray every 2 degrees) and a wall 2 m
// wide whose near face is 2.8 m ahead: its edges are 19.65 degrees off the forward axis.
constexpr const char* ConeLevel = R"({"objects": [
  {"name": "Floor", "components": [{"type": "BoxCollider", "Center": [0, -0.5, 0], "Size": [40, 1, 40]}]},
  {"name": "Wall", "layer": 11, "position": [0, 0.9, 3], "components": [{"type": "BoxCollider", "Size": [2, 2, 0.4]}]},
  {"name": "Cone", "components": [
    {"type": "FieldOfView", "viewRadius": 6, "viewAngle": 90, "targetMask": 4096, "obstacleMask": 2048,
     "meshResolution": 0.5, "edgeResolveIterations": 4, "edgeDstThreshold": 0.5, "maskCutawayDst": 0.1,
     "viewMeshFilter": {"ref": "fan"}, "viewMeshRenderer": {"ref": "fan"}}
  ], "children": [
    {"name": "View", "components": [{"type": "MeshRenderer", "id": "fan"}]}
  ]}
]})";

class FieldOfViewTest : public ::testing::Test {
protected:
    engine::LogCapture Log;
    test_support::EngineFixture Assets{{.CopiedFiles = {}, .LinkRealAssets = true}};

    FieldOfView& LoadCone() {
        Assets.Write("test/Cone.json", ConeLevel);
        EXPECT_TRUE(Assets.Scenes().LoadSceneFile((Assets.Root() / "test/Cone.json").string()));
        // One frame starts the cone, the next has the wall in the physics world's queries.
        Assets.Engine().Tick(1.0f / 60.0f);
        Assets.Engine().Tick(1.0f / 60.0f);
        return *Assets.Find("Cone").GetComponent<FieldOfView>();
    }
};

TEST_F(FieldOfViewTest, DirectionsAreHorizontalUnitVectorsAtTheYawAndLocalAnglesAddTheConesOwn) {
    FieldOfView& cone = LoadCone();
    struct Case {
        float yaw, angle;
        bool global;
        glm::vec3 expected;
    };
    // x is the sine and z the cosine of the angle, which grows from +Z towards +X. A global angle
    // ignores the cone's yaw, so yaw 90 with angle 0 is still +Z; a local one adds it, so 90 and
    // 90 make 180 degrees, or -Z.
    const Case cases[] = {
        {0, 0, true, {0, 0, 1}},   {0, 90, true, {1, 0, 0}},   {0, -90, true, {-1, 0, 0}},
        {90, 0, true, {0, 0, 1}},  {90, 0, false, {1, 0, 0}},  {90, 90, false, {0, 0, -1}},
        {0, 30, false, {0.5f, 0, std::sqrt(3.0f) / 2}},
    };
    for (const Case& c : cases) {
        cone.GetTransform().SetEulerAngles({0, c.yaw, 0});
        const glm::vec3 d = cone.DirFromAngle(c.angle, c.global);
        EXPECT_NEAR(d.x, c.expected.x, 1e-5f) << "yaw " << c.yaw << ", angle " << c.angle << ", global " << c.global;
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-5f) << "yaw " << c.yaw << ", angle " << c.angle << ", global " << c.global;
    }
}

TEST_F(FieldOfViewTest, ARayStopsAtTheWallOrEndsAtTheReachAndTheEdgeIsFoundBetweenTwoRays) {
    FieldOfView& cone = LoadCone();
    const ViewCastInfo ahead = cone.ViewCast(0.0f);
    EXPECT_TRUE(ahead.hit);
    EXPECT_NEAR(ahead.dst, 2.8f, 1e-3f);
    EXPECT_NEAR(ahead.point.z, 2.8f, 1e-3f);
    EXPECT_EQ(ahead.angle, 0.0f);

    // At the depth of the near face this ray is 2.8 × tan(40°) = 2.35 m to the side, well past the
    // wall's edge at 1 m. A miss reports the view radius itself, hence the exact comparison.
    const ViewCastInfo aside = cone.ViewCast(40.0f);
    EXPECT_FALSE(aside.hit);
    EXPECT_EQ(aside.dst, 6.0f);
    EXPECT_NEAR(glm::distance(aside.point, 6.0f * cone.DirFromAngle(40.0f, true)), 0.0f, 1e-5f);

    // Four halvings between 0 and 40 degrees: 20 misses, 10, 15 and 17.5 hit the wall.
    const EdgeInfo edge = cone.FindEdge(ahead, aside);
    // pointA belongs to the last angle that hit, 17.5 degrees, 0.88 m off the wall's middle. At 20
    // degrees the ray would cross at 1.02 m, just outside the 1 m half width, so that cast gives
    // pointB.
    EXPECT_NEAR(edge.pointA.z, 2.8f, 1e-3f);
    EXPECT_NEAR(edge.pointA.x, 2.8f * std::tan(glm::radians(17.5f)), 1e-3f);
    EXPECT_NEAR(glm::length(edge.pointB), 6.0f, 1e-4f);
    EXPECT_NEAR(edge.pointB.x, 6.0f * std::sin(glm::radians(20.0f)), 1e-3f);

    // A bisection that never moves one side leaves it at zero.
    const EdgeInfo oneSided = cone.FindEdge(cone.ViewCast(-40.0f), cone.ViewCast(-30.0f));
    // The midpoints -35, -32.5, -31.25 and -30.625 all miss like the first cast, so each moves
    // pointA and pointB is never written.
    EXPECT_EQ(oneSided.pointB, glm::vec3(0.0f));
    EXPECT_NEAR(glm::length(oneSided.pointA), 6.0f, 1e-4f);
}

TEST_F(FieldOfViewTest, TheFanIsANamedMeshCutByTheWallLiftedABitAndFacingUp) {
    FieldOfView& cone = LoadCone();
    ASSERT_NE(cone.viewMesh, nullptr);
    EXPECT_EQ(cone.viewMesh->Name, "View Mesh");
    engine::render::MeshRenderer& fan = *cone.viewMeshFilter.Get();
    EXPECT_EQ(&fan.DynamicMesh(), cone.viewMesh);
    const float lift = fan.GetTransform().LocalPosition.y;
    EXPECT_GE(lift, 0.0f);
    EXPECT_LE(lift, FieldOfView::MaxLift);

    cone.DrawFieldOfView();
    const auto& vertices = cone.viewMesh->Vertices();
    const auto& triangles = cone.viewMesh->Triangles();
    // 46 rays, and each of the wall's two edges adds its two refined points.
    ASSERT_EQ(vertices.size(), 1u + 46u + 4u);
    EXPECT_EQ(vertices[0], glm::vec3(0.0f));
    // The apex and n - 1 ray ends make n - 2 triangles: 51 vertices give 49 triangles, or 147
    // indices.
    ASSERT_EQ(triangles.size(), (vertices.size() - 2) * 3);
    for (uint32_t k = 0; k + 2 < vertices.size(); ++k) {
        EXPECT_EQ(triangles[k * 3], 0u);
        EXPECT_EQ(triangles[k * 3 + 1], k + 1);
        EXPECT_EQ(triangles[k * 3 + 2], k + 2);
    }
    // The outer rays reach 6 m (pushed 0.1 forward); the middle one stops at the wall.
    const glm::vec3 cut(0.0f, 0.0f, 0.1f);
    EXPECT_NEAR(glm::distance(vertices[1] - cut, 6.0f * glm::vec3(-std::sqrt(0.5f), 0, std::sqrt(0.5f))), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(vertices.back() - cut, 6.0f * glm::vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f))), 0.0f, 1e-4f);
    // Wall hits lie at 2.8 + 0.1 = 2.9 m. The rays have odd angles from -45 to 45: 19 degrees
    // meets the face 0.96 m off its middle, 21 would need 1.08 m and misses. Bisecting between
    // them tries 20, 19.5, 19.75 and 19.625, so at each edge one refined end is on the wall and
    // the other at full reach.
    int onWall = 0;
    for (const glm::vec3& v : vertices) {
        onWall += std::abs(v.z - 2.9f) < 1e-3f ? 1 : 0;
        EXPECT_LE(glm::length(v - cut), 6.0f + 1e-4f);
    }
    EXPECT_EQ(onWall, 20 + 2) << "the rays at -19, -17, ... 19 degrees, and the two refined ends";
    for (const glm::vec3& n : cone.viewMesh->Normals()) {
        EXPECT_GT(n.y, 0.99f);
    }

    // Turned away from the wall the whole fan reaches 6 m.
    cone.GetTransform().SetEulerAngles({0, 180, 0});
    Assets.Engine().Tick(1.0f / 60.0f);
    cone.DrawFieldOfView();
    // Without a hit there is no edge to refine, which leaves the apex and the 46 rays.
    EXPECT_EQ(cone.viewMesh->Vertices().size(), 1u + 46u);
}

TEST_F(FieldOfViewTest, AStillConeIsCastAgainEverySixthFrameAMovedOneInTheSameFrameAHiddenOneNever) {
    FieldOfView& cone = LoadCone();
    const auto tick = [&] { Assets.Engine().Tick(1.0f / 60.0f); };
    tick();
    int redraws = 0;
    // Any twelve frames in a row hold two sixth frames, so the count does not depend on the ticks
    // that came before.
    for (int frame = 0; frame < 12; ++frame) {
        const uint64_t before = cone.viewMesh->Version();
        tick();
        redraws += cone.viewMesh->Version() != before ? 1 : 0;
    }
    EXPECT_EQ(redraws, 2);

    uint64_t before = cone.viewMesh->Version();
    cone.GetTransform().SetEulerAngles({0, 10, 0});
    tick();
    EXPECT_NE(cone.viewMesh->Version(), before) << "turned";
    // Read again, so that the redraw for the turn cannot pass for the one for the move.
    before = cone.viewMesh->Version();
    cone.GetTransform().SetPosition({0.5f, 0, 0});
    tick();
    EXPECT_NE(cone.viewMesh->Version(), before) << "moved";

    // Only the object with the renderer is switched off. The cone stays active and keeps moving,
    // and the twelve frames also span two of the regular recasts, yet neither may touch the mesh.
    cone.viewMeshFilter->GetObject().SetActive(false);
    before = cone.viewMesh->Version();
    for (int frame = 0; frame < 12; ++frame) {
        cone.GetTransform().SetPosition({0.5f + 0.1f * static_cast<float>(frame), 0, 0});
        tick();
    }
    EXPECT_EQ(cone.viewMesh->Version(), before) << "hidden";
}

TEST_F(FieldOfViewTest, AConeWithoutRaysDrawsNothingInsteadOfDividingByZero) {
    FieldOfView& cone = LoadCone();
    // A full fan comes first, so the empty mesh below proves that old geometry is cleared.
    cone.DrawFieldOfView();
    ASSERT_FALSE(cone.viewMesh->Vertices().empty());
    // The view angle times this value gives the steps: 90 × 0.5 is 45 steps and 46 rays, while 0
    // leaves nothing to divide the angle by.
    cone.meshResolution = 0.0f;
    cone.DrawFieldOfView();
    EXPECT_TRUE(cone.viewMesh->Vertices().empty());
    EXPECT_TRUE(cone.viewMesh->Triangles().empty());
}

TEST_F(FieldOfViewTest, EnemyStatsOutOfRangeAreReportedAtLoadWithTheFileTheObjectAndTheField) {
    struct Case {
        const char* fields;
        const char* reason;
    };
    const Case cases[] = {
        {R"("RunSpeed": 0)", "RunSpeed must be above 0"},
        {R"("WalkSpeed": -1)", "WalkSpeed must be above 0"},
        {R"("RangeHearing": -2)", "RangeHearing must not be negative"},
        {R"("RangeEnd": -0.5)", "RangeEnd must not be negative"},
        {R"("AttackCooldown": -1)", "AttackCooldown must not be negative"},
    };
    // Gives each case file names of its own, so nothing loaded earlier under the same path can
    // answer for it. Only the level's name raises it, so both files of a case share a number.
    int n = 0;
    for (const Case& c : cases) {
        const std::string stats = "test/BadStats" + std::to_string(n) + ".json";
        const std::string level = "test/BadLevel" + std::to_string(n++) + ".json";
        Assets.Write(stats, std::string(R"({"type": "EnemyStats", )") + c.fields + "}");
        Assets.Write(level, R"({"objects": [{"name": "Enemies", "children": [{"name": "Grunt", "components": [
            {"type": "Enemy", "EnemyStats": {"asset": ")" + stats + R"("}}]}]}]})");
        // Lines of the previous case must not satisfy the searches below.
        Log.Clear();
        EXPECT_FALSE(Assets.Scenes().LoadSceneFile((Assets.Root() / level).string())) << c.fields;
        std::string said;
        for (const std::string& line : Log.Lines()) {
            said += line + "\n";
        }
        EXPECT_NE(said.find(stats), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        // The path leads through the level file: Enemies, its child Grunt, the Enemy component and
        // the field that names the stats asset.
        EXPECT_NE(said.find("/objects/0/children/0/components/0/EnemyStats"), std::string::npos) << said;
    }
}

} // namespace
