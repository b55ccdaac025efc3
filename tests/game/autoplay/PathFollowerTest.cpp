#include "game/autoplay/PathFollower.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

TEST(PathFollower, SteersCornerByCornerAndStopsAtTheEnd) {
    PathFollower walk(0.3f);
    walk.SetPath({{0, 0}, {0, 4}, {3, 4}});
    EXPECT_FALSE(walk.Arrived());
    // From the start the first leg points along +z.
    glm::vec2 d = walk.Steer({0, 0});
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, 1.0f, 1e-5f);
    EXPECT_NEAR(walk.Remaining({0, 0}), 7.0f, 1e-4f);
    // Close to the first corner it turns to the second.
    d = walk.Steer({0.1f, 3.8f});
    EXPECT_GT(d.x, 0.9f);
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
    EXPECT_EQ(walk.Steer({2.9f, 4.05f}), glm::vec2(0.0f));
    EXPECT_TRUE(walk.Arrived());
}

TEST(PathFollower, ACornerOvershotIsNotWalkedBackTo) {
    PathFollower walk(0.3f);
    walk.SetPath({{0, 0}, {0, 4}, {3, 4}});
    // Pushed past the corner (and to the side of it): head for the next corner, not back.
    const glm::vec2 d = walk.Steer({0.6f, 4.6f});
    EXPECT_GT(d.x, 0.9f);
    EXPECT_LT(d.y, 0.0f);
}

TEST(PathFollower, WithoutAPathItDoesNotSteer) {
    PathFollower walk;
    EXPECT_EQ(walk.Steer({1, 1}), glm::vec2(0.0f));
    EXPECT_FALSE(walk.Arrived());
    walk.SetPath({{2, 2}});
    EXPECT_EQ(walk.Steer({2.1f, 2.0f}), glm::vec2(0.0f));
    EXPECT_TRUE(walk.Arrived());
}

} // namespace
