#include "game/autoplay/FloorGrid.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

// A 10 x 10 m yard with a wall across z = 0 from x = -5 to x = 3: the way round is the gap at x > 3.
bool WallWithGap(float x, float z) {
    return z > -0.4f && z < 0.4f && x < 3.0f;
}

float Length(const std::vector<glm::vec2>& corners) {
    float total = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        total += glm::distance(corners[i - 1], corners[i]);
    }
    return total;
}

TEST(FloorGrid, WalksRoundAWallThroughItsGap) {
    const FloorGrid grid({-5, -5}, {5, 5}, 0.25f, WallWithGap);
    const std::vector<glm::vec2> path = grid.FindPath({-3, -3}, {-3, 3});
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.front(), glm::vec2(-3, -3));
    EXPECT_EQ(path.back(), glm::vec2(-3, 3));
    // It goes through the gap, and every leg stays on open ground.
    bool throughGap = false;
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_TRUE(grid.Clear(path[i - 1], path[i])) << "leg " << i;
        throughGap = throughGap || path[i].x > 2.9f;
    }
    EXPECT_TRUE(throughGap);
    // Cut short to its corners: not much longer than the straight legs via the gap's end.
    const float viaGap = glm::distance(glm::vec2(-3, -3), glm::vec2(3.2f, -0.5f)) + 1.0f +
                         glm::distance(glm::vec2(3.2f, 0.5f), glm::vec2(-3, 3));
    EXPECT_LT(Length(path), viaGap + 1.0f);
    EXPECT_LE(path.size(), 6u);
}

TEST(FloorGrid, OpenGroundIsOneStraightLeg) {
    const FloorGrid grid({-5, -5}, {5, 5}, 0.25f, [](float, float) { return false; });
    const std::vector<glm::vec2> path = grid.FindPath({-4, -4}, {4, 3});
    ASSERT_EQ(path.size(), 2u);
}

TEST(FloorGrid, NoPathThroughAClosedWall) {
    const FloorGrid grid({-5, -5}, {5, 5}, 0.25f, [](float, float z) { return z > -0.4f && z < 0.4f; });
    EXPECT_TRUE(grid.FindPath({0, -3}, {0, 3}).empty());
    EXPECT_FALSE(grid.Clear({0, -3}, {0, 3}));
}

TEST(FloorGrid, EndsOnBlockedCellsMoveToTheNearestOpenOne) {
    // A goal inside a post's girth (the lift's point between its posts, a door's lock) is walked
    // up to; a goal far inside a wall is not reachable.
    const FloorGrid grid({-5, -5}, {5, 5}, 0.25f,
                         [](float x, float z) { return std::abs(x) < 1.0f && std::abs(z) < 1.0f; });
    const std::vector<glm::vec2> near = grid.FindPath({-4, 0}, {-0.8f, 0});
    ASSERT_FALSE(near.empty());
    EXPECT_FALSE(grid.IsOpen({-0.8f, 0}));
    EXPECT_TRUE(grid.IsOpen(near.back()));
    EXPECT_NEAR(near.back().x, -1.125f, 0.01f);

    const FloorGrid solid({-5, -5}, {5, 5}, 0.25f, [](float x, float) { return x > -2.0f; });
    EXPECT_TRUE(solid.FindPath({-4, 0}, {3, 0}).empty());
}

TEST(FloorGrid, DoesNotSqueezeBetweenTwoBlocksTouchingAtACorner) {
    // Two open quadrants that meet only at the origin: no body passes there.
    const FloorGrid grid({-3, -3}, {3, 3}, 0.5f,
                         [](float x, float z) { return !((x < 0 && z < 0) || (x > 0 && z > 0)); });
    EXPECT_TRUE(grid.FindPath({-2, -2}, {2, 2}).empty());
    EXPECT_FALSE(grid.Clear({-1, -1}, {1, 1}));
    EXPECT_TRUE(grid.Clear({-2, -2}, {-1, -1}));
}

TEST(FloorGrid, ADegenerateAreaIsEmptyAndFindsNothing) {
    const FloorGrid grid({1, 1}, {1, 5}, 0.25f, [](float, float) { return false; });
    EXPECT_TRUE(grid.Empty());
    EXPECT_TRUE(grid.FindPath({1, 1}, {1, 4}).empty());
}

} // namespace
