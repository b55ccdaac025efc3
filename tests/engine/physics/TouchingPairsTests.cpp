#include "engine/physics/TouchingPairs.h"

#include <gtest/gtest.h>

using engine::physics::TouchingPairs;

TEST(TouchingPairs, FindsWhatWasAddedThroughGrowthAndKeepsOnlyTheLatestStampedPairs) {
    TouchingPairs pairs;
    EXPECT_EQ(pairs.Find({1, 2}), nullptr) << "an empty table finds nothing";
    // Ids close together probe into each other's runs; enough of them to grow the table a few times.
    for (uint64_t a = 1; a <= 40; ++a) {
        for (uint64_t b = a + 1; b <= a + 25; ++b) {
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

    pairs.KeepStamped(7);
    EXPECT_EQ(pairs.Size(), 20u * 25u);
    for (uint64_t a = 1; a <= 40; ++a) {
        EXPECT_EQ(pairs.Find({a, a + 1}) != nullptr, a % 2 == 0) << a;
    }
    *pairs.Find({2, 3}) = 8;
    pairs.KeepStamped(8);
    EXPECT_EQ(pairs.Size(), 1u);
    ASSERT_NE(pairs.Find({2, 3}), nullptr);

    pairs.Clear();
    EXPECT_EQ(pairs.Size(), 0u);
    EXPECT_EQ(pairs.Find({2, 3}), nullptr);
    pairs.Insert({2, 3}, 1);
    EXPECT_NE(pairs.Find({2, 3}), nullptr);
}
