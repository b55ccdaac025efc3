/*
 * Checks that two fixtures alive together, one linking the real assets and one copying a file,
 * have separate folders, and that destroying them leaves the real assets as they were. The real
 * physics file is read before and after for that.
 */
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so the test first asserts that the text is
// not empty; otherwise two failed reads would compare equal at the end.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder links or copies the real assets; removing it must never reach them.
TEST(EngineFixture, GoingAwayRemovesItsFolderButNotTheRealAssetsItLinkedOrCopied) {
    const fs::path real = fs::path(GG_SOURCE_DIR) / "assets";
    const std::string physics = Read(real / "data/Physics.json");
    ASSERT_FALSE(physics.empty());

    auto linked = std::make_unique<test_support::EngineFixture>(
        test_support::EngineFixture::Options{.CopiedFiles = {}, .LinkRealAssets = true});
    const fs::path linkedRoot = linked->Root();
    EXPECT_TRUE(fs::is_symlink(linkedRoot / "data"));
    linked->Write("test/Mine.json", "{}");
    EXPECT_TRUE(linked->Engine().Assets().TryLoad("data/Physics.json"))
        << "the game's assets load through the links";

    auto copied = std::make_unique<test_support::EngineFixture>(
        test_support::EngineFixture::Options{.CopiedFiles = {"data/Physics.json"}});
    const fs::path copiedRoot = copied->Root();
    EXPECT_NE(copiedRoot, linkedRoot);
    EXPECT_FALSE(fs::is_symlink(copiedRoot / "data/Physics.json"));
    // Compares the identity of the files, not their text, so a hard link would fail here too.
    EXPECT_FALSE(fs::equivalent(copiedRoot / "data/Physics.json", real / "data/Physics.json"));

    linked.reset();
    copied.reset();
    EXPECT_FALSE(fs::exists(linkedRoot));
    EXPECT_FALSE(fs::exists(copiedRoot));
    EXPECT_FALSE(fs::exists(real / "test/Mine.json"));
    EXPECT_EQ(Read(real / "data/Physics.json"), physics);
    EXPECT_TRUE(fs::exists(real / "scenes"));
}

} // namespace
