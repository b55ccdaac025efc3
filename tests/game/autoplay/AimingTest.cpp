/*
 * Tables of small flat scenes check the aiming rules of the autoplay: which enemy to fight,
 * whether a throw would hit, and how far the player is turned from a target. The player stands at
 * the origin throughout, so a target's coordinates are also its offset.
 */
#include "game/autoplay/Aiming.h"

#include <gtest/gtest.h>

namespace {

TEST(Aiming, ChoosesWhomToFight) {
    struct Case {
        const char* What;
        std::vector<SeenEnemy> Enemies;
        int Expected;
    };
    // Expected is an index into Enemies, or -1 for nobody. The range of 9 limits calm enemies
    // only: one that noticed the player is chosen at 15, ahead of a calm one at 2.
    const Case cases[] = {
        {"nobody", {}, -1},
        {"the nearer of two calm ones in range", {{{0, 6}}, {{0, 3}}}, 1},
        {"a calm one out of range is left alone", {{{0, 12}}}, -1},
        {"one that noticed the player goes before a nearer calm one", {{{0, 2}}, {{0, 15}, true}}, 1},
        {"the nearer of two that noticed", {{{0, 14}, true}, {{5, 5}, true}}, 1},
        {"one behind a wall is not fought, even alerted", {{{0, 4}, true, false, false}, {{0, 8}}}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Aiming::ChooseEnemy({0, 0}, c.Enemies, 9.0f), c.Expected) << c.What;
    }
}

TEST(Aiming, ThrowHitsOnlyWhatLiesOnTheShotLineInRange) {
    struct Case {
        const char* What;
        glm::vec2 Forward;
        glm::vec2 Target;
        bool Hits;
    };
    // The girth is 0.55 and the range 8. The axis {0, 3} has to be normalised first, or the 0.2
    // offset would count as 0.6 and miss.
    const Case cases[] = {
        {"straight ahead", {0, 1}, {0, 5}, true},
        {"a little aside, within its girth", {0, 1}, {0.4f, 5}, true},
        {"too far aside", {0, 1}, {0.7f, 5}, false},
        {"behind", {0, 1}, {0, -5}, false},
        {"beyond the range", {0, 1}, {0, 9}, false},
        {"facing nowhere", {0, 0}, {0, 5}, false},
        {"an unnormalised axis", {0, 3}, {0.2f, 4}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Aiming::ThrowHits({0, 0}, c.Forward, c.Target, 0.55f, 8.0f), c.Hits) << c.What;
    }
}

// The error is in degrees and does not depend on the distance to the target.
TEST(Aiming, FacingErrorIsTheAngleToTheTarget) {
    EXPECT_NEAR(Aiming::FacingError({0, 0}, {0, 1}, {0, 4}), 0.0f, 1e-3f);
    EXPECT_NEAR(Aiming::FacingError({0, 0}, {0, 1}, {4, 4}), 45.0f, 1e-3f);
    EXPECT_NEAR(Aiming::FacingError({0, 0}, {0, 1}, {0, -4}), 180.0f, 1e-3f);
}

} // namespace
