/*
 * Asks one small level for the nearest walkable point, for a path around a wall and for the first
 * obstacle on a straight line. The fixture lays the floor and the wall anew for each test, and the
 * answers come from Nav(). Expected edges lie 0.4 m clear of the solid shapes, at x = -1.4 beside
 * the wall and 19.6 at the rim, with 0.21 m of slack for the voxel grid. SamplePosition and
 * CalculatePath return true on success, whereas Raycast returns true when the line is blocked.
 */
#include "tests/engine/nav/NavTestContext.h"

#include <glm/geometric.hpp>

namespace {

using engine::nav::NavHit;
using engine::nav::NavPath;

// A 40 x 40 m floor with a 2 x 10 m wall at x in [-1, 1], z in [-5, 5].
class NavQuery : public nav_test::NavTestContext {
protected:
    NavQuery() {
        Floor();
        Block(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(2.0f, 2.0f, 10.0f), "Wall");
    }
};

TEST_F(NavQuery, SamplePositionFindsTheNearestWalkablePointWithinTheDistance) {
    struct Case {
        const char* What;
        glm::vec3 At;
        float Within;
        bool Found;
        glm::vec3 Expected;
    };
    // The point in the wall at x = -0.5 is 0.9 m from the mesh edge at -1.4, so a reach of 2 finds
    // it and 0.5 does not.
    const Case cases[] = {
        {"on the floor", {5, 0, 5}, 0.5f, true, {5, 0, 5}},
        {"above the floor", {5, 1.2f, 5}, 1.5f, true, {5, 0, 5}},
        {"too high above it", {5, 1.2f, 5}, 1.0f, false, {}},
        {"inside the wall, nearest its long side", {-0.5f, 0, 2}, 2.0f, true, {-1.4f, 0, 2}},
        {"inside the wall, too deep", {-0.5f, 0, 2}, 0.5f, false, {}},
        {"off the level", {30, 0, 0}, 5.0f, false, {}},
    };
    for (const Case& c : cases) {
        NavHit hit;
        // No real distance is negative, so this value shows whether a failed query wrote to the
        // hit.
        hit.Distance = -1.0f;
        ASSERT_EQ(Nav().SamplePosition(c.At, c.Within, hit), c.Found) << c.What;
        if (c.Found) {
            EXPECT_LT(glm::distance(hit.Position, c.Expected), 0.21f) << c.What;
            EXPECT_NEAR(hit.Distance, glm::distance(hit.Position, c.At), 1e-4f) << c.What;
        } else {
            EXPECT_EQ(hit.Distance, -1.0f) << c.What << ": untouched";
        }
    }
}

TEST_F(NavQuery, CalculatePathGoesAroundTheWall) {
    NavPath path;
    ASSERT_TRUE(Nav().CalculatePath(glm::vec3(-10, 0, 0), glm::vec3(10, 0, 0), path));
    EXPECT_EQ(path.State, NavPath::Status::Complete);
    // Start and goal alone make two corners, so a third proves that the path bends.
    ASSERT_GE(path.Corners.size(), 3u);
    EXPECT_LT(glm::distance(path.Corners.front(), glm::vec3(-10, 0, 0)), 0.01f);
    EXPECT_LT(glm::distance(path.Corners.back(), glm::vec3(10, 0, 0)), 0.01f);
    for (const glm::vec3& corner : path.Corners) {
        EXPECT_FALSE(std::abs(corner.x) < 1.3f && std::abs(corner.z) < 5.3f)
            << "a corner by the wall, not in it";
        EXPECT_NEAR(corner.y, 0.0f, 0.01f);
    }
    // Two legs from the start to the wall's end and on: about 2 * sqrt(9.4^2 + 5.4^2) + 2.8.
    EXPECT_GT(path.Length(), 21.5f);
    // With bends at x = -1.4 and 1.4, 5.4 m to the side, each leg is sqrt(8.6^2 + 5.4^2), about
    // 10.15, and the total about 23.1. A line straight through the wall would be 20 m and fail the
    // lower bound.
    EXPECT_LT(path.Length(), 23.5f);

    // A start off the mesh gives no path.
    EXPECT_FALSE(Nav().CalculatePath(glm::vec3(-30, 0, 0), glm::vec3(10, 0, 0), path));
    // `path` still held the complete path from above, so a failed call has to reset it.
    EXPECT_EQ(path.State, NavPath::Status::Invalid);
    EXPECT_TRUE(path.Corners.empty());
}

TEST_F(NavQuery, RaycastStopsAtTheEdgeOfTheMesh) {
    NavHit hit;
    ASSERT_TRUE(Nav().Raycast(glm::vec3(-10, 0, 2), glm::vec3(10, 0, 2), hit)) << "the wall blocks the line";
    EXPECT_NEAR(hit.Position.x, -1.4f, 0.21f);
    EXPECT_NEAR(hit.Position.z, 2.0f, 0.01f);
    EXPECT_NEAR(hit.Position.y, 0.0f, 0.01f);
    EXPECT_NEAR(hit.Normal.x, -1.0f, 0.01f);
    // The ray starts at x = -10 and runs along x, so a hit at -1.4 is 8.6 m away.
    EXPECT_NEAR(hit.Distance, 10.0f + hit.Position.x, 0.01f);

    EXPECT_FALSE(Nav().Raycast(glm::vec3(-10, 0, 8), glm::vec3(10, 0, 8), hit))
        << "past the wall's end is open";

    ASSERT_TRUE(Nav().Raycast(glm::vec3(-10, 0, 8), glm::vec3(25, 0, 8), hit)) << "the floor ends at 20 m";
    EXPECT_NEAR(hit.Position.x, 19.6f, 0.21f);

    ASSERT_TRUE(Nav().Raycast(glm::vec3(-30, 0, 8), glm::vec3(0, 0, 8), hit))
        << "a start off the mesh is blocked";
    // The hit is the start itself at distance zero, replacing what the previous raycast left in
    // `hit`.
    EXPECT_EQ(hit.Position, glm::vec3(-30, 0, 8));
    EXPECT_EQ(hit.Distance, 0.0f);
}

} // namespace
