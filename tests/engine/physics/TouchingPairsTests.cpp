/*
 * Tests a hash table that maps an ordered pair of ids to a stamp. Large sets of neighbouring ids
 * are inserted so that entries crowd each other, and then lookups are repeated after growth, after
 * dropping old stamps, after clearing and after single erases. The erase test keeps a std::set
 * with the same changes and compares the table with it pair by pair.
 */
#include "engine/physics/TouchingPairs.h"

#include <gtest/gtest.h>

#include <set>

using engine::physics::TouchingPairs;

TEST(TouchingPairs, FindsWhatWasAddedThroughGrowthAndKeepsOnlyTheLatestStampedPairs) {
    TouchingPairs pairs;
    EXPECT_EQ(pairs.Find({1, 2}), nullptr) << "an empty table finds nothing";
    // Ids close together probe into each other's runs; enough of them to grow the table a few times.
    for (uint64_t a = 1; a <= 40; ++a) {
        for (uint64_t b = a + 1; b <= a + 25; ++b) {
            // Even first ids get stamp 7 and odd ones 6, so the stamp can be worked out again from
            // the key when it is looked up.
            pairs.Insert({a, b}, a % 2 == 0 ? 7 : 6);
        }
    }
    ASSERT_EQ(pairs.Size(), 40u * 25u);
    for (uint64_t a = 1; a <= 40; ++a) {
        for (uint64_t b = a + 1; b <= a + 25; ++b) {
            const uint64_t* stamp = pairs.Find({a, b});
            ASSERT_NE(stamp, nullptr) << a << "," << b;
            EXPECT_EQ(*stamp, a % 2 == 0 ? 7u : 6u);
        }
    }
    EXPECT_EQ(pairs.Find({2, 1}), nullptr) << "the key is ordered";

    // Drops the pairs stamped 6. Of the 40 first ids 20 are even, each with 25 partners, so 500 of
    // 1000 pairs remain.
    pairs.KeepStamped(7);
    EXPECT_EQ(pairs.Size(), 20u * 25u);
    for (uint64_t a = 1; a <= 40; ++a) {
        EXPECT_EQ(pairs.Find({a, a + 1}) != nullptr, a % 2 == 0) << a;
    }
    *pairs.Find({2, 3}) = 8;
    // Find returns a pointer into the table, so the write above restamped {2, 3} in place, and it
    // alone survives this pass.
    pairs.KeepStamped(8);
    EXPECT_EQ(pairs.Size(), 1u);
    ASSERT_NE(pairs.Find({2, 3}), nullptr);

    pairs.Clear();
    EXPECT_EQ(pairs.Size(), 0u);
    EXPECT_EQ(pairs.Find({2, 3}), nullptr);
    pairs.Insert({2, 3}, 1);
    EXPECT_NE(pairs.Find({2, 3}), nullptr);
}

TEST(TouchingPairs, ErasingKeepsEveryOtherPairFindableAndAKeyCanComeBack) {
    // Ids close together share probe runs, so each erase has later entries to shift back.
    TouchingPairs pairs;
    std::set<TouchingPairs::Key> kept;
    for (uint64_t a = 1; a <= 30; ++a) {
        for (uint64_t b = a + 1; b <= a + 20; ++b) {
            pairs.Insert({a, b}, 1);
            kept.insert({a, b});
        }
    }
    for (uint64_t a = 1; a <= 30; ++a) {
        for (uint64_t b = a + 1; b <= a + 20; ++b) {
            // Removes the pairs whose ids add up to a multiple of 3, since 7a and a leave the same
            // remainder. That is 200 of 600, spread through the table, and includes {1, 2}, which
            // is used again below.
            if ((a * 7 + b) % 3 == 0) {
                EXPECT_TRUE(pairs.Erase({a, b}));
                kept.erase({a, b});
            }
        }
    }
    EXPECT_FALSE(pairs.Erase({1, 100})) << "a pair never added";
    EXPECT_FALSE(pairs.Erase({1, 2})) << "erased already";
    ASSERT_EQ(pairs.Size(), kept.size());
    for (uint64_t a = 1; a <= 30; ++a) {
        for (uint64_t b = a + 1; b <= a + 20; ++b) {
            // Checks both directions: a kept pair must still be found after its neighbours were
            // erased, and an erased one must not reappear.
            EXPECT_EQ(pairs.Find({a, b}) != nullptr, kept.count({a, b}) == 1) << a << "," << b;
        }
    }
    pairs.Insert({1, 2}, 5);
    ASSERT_NE(pairs.Find({1, 2}), nullptr);
    EXPECT_EQ(*pairs.Find({1, 2}), 5u);
}
