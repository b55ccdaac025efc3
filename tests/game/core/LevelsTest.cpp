/*
 * Checks how a saved progress count is turned into a scene index, and which level lists are
 * refused when read from disk. The index cases build the list in memory and call IndexFor
 * directly. The loading cases write a JSON body into a temporary folder and read it back through
 * an asset database, so they cover parsing and validation together.
 */
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/LoadError.h"
#include "game/core/Levels.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

std::unique_ptr<Levels> MakeLevels(int scenes, int skip) {
    auto levels = std::make_unique<Levels>();
    for (int i = 0; i < scenes; ++i) {
        levels->Scenes.push_back("Level" + std::to_string(i));
    }
    levels->SkipLevels = skip;
    return levels;
}

TEST(Levels, PlaysInOrderThenRepeatsTheRangeAfterTheSkippedLevels) {
    const auto levels = MakeLevels(10, 3);
    // From progress 10 on, the expected index is 3 + (progress % 10) % 7, seven being the scenes
    // left after the skipped ones. So 16 gives 9 and 17 wraps to 3, but 20 starts again at 3
    // rather than going on to 6. A negative progress gives the first scene.
    const std::pair<int, int> cases[] = {{0, 0},  {9, 9},  {10, 3}, {11, 4}, {16, 9}, {17, 3},
                                         {19, 5}, {20, 3}, {29, 5}, {30, 3}, {-1, 0}};
    for (const auto& [progress, index] : cases) {
        EXPECT_EQ(levels->IndexFor(progress), index) << "progress " << progress;
    }
}

TEST(Levels, WithoutSkippedLevelsTheListRepeatsFromTheFirst) {
    const auto levels = MakeLevels(4, 0);
    for (int progress = 0; progress < 12; ++progress) {
        EXPECT_EQ(levels->IndexFor(progress), progress % 4);
    }
}

class LevelsAssetTest : public ::testing::Test {
protected:
    test_support::EngineFixture folder; // only its folder: each case loads through a database of its own
    const std::filesystem::path& root = folder.Root();
    void Write(const std::string& body) { folder.Write("data/Levels.json", body); }
};

TEST_F(LevelsAssetTest, AListThatCouldNotBeReplayedIsRejectedAtLoad) {
    // Skipping 2 of 2 scenes would leave none to repeat, so the limit is strictly below the scene
    // count.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Levels", "Scenes": [], "SkipLevels": 0})", "at least one scene"},
        {R"({"type": "Levels", "Scenes": ["A", "B"], "SkipLevels": 2})", "below the 2 scenes"},
        {R"({"type": "Levels", "Scenes": ["A"], "SkipLevels": -1})", "at least 0"},
    };
    for (const auto& [body, reason] : cases) {
        Write(body);
        engine::scene::AssetDatabase assets(root);
        try {
            assets.Load("data/Levels.json");
            ADD_FAILURE() << "accepted " << body;
        } catch (const engine::scene::LoadError& e) {
            EXPECT_NE(e.File.find("Levels.json"), std::string::npos);
            EXPECT_NE(e.Reason.find(reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(LevelsAssetTest, AValidListLoads) {
    Write(R"({"type": "Levels", "Scenes": ["A", "B", "C"], "SkipLevels": 1})");
    engine::scene::AssetDatabase assets(root);
    auto* levels = assets.LoadAs<Levels>("data/Levels.json");
    ASSERT_NE(levels, nullptr);
    // Progress 3 is the first past the end of three scenes; with one skipped it lands on index 1,
    // "B".
    EXPECT_EQ((*levels)[levels->IndexFor(3)], "B");
}

} // namespace
