/*
 * Follows the static Prefs through its states: in memory, open on one file, switched to a second,
 * closed. Two separate PrefsStore objects then read both files to see what really reached them.
 */
#include "engine/prefs/Prefs.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using engine::prefs::Prefs;
using engine::prefs::PrefsStore;
using prefs_test::TempFolder;

namespace {

TEST(PrefsFacade, WorksInMemoryUntilOpenedAndFlushesOnClose) {
    TempFolder folder;
    // The state is shared by the whole process, so the test first brings it to a known start.
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsPersistent());
    // False means "not saved"; the value still reads back.
    EXPECT_FALSE(Prefs::SetInt("music", 1));
    EXPECT_EQ(Prefs::GetInt("music"), 1);

    ASSERT_TRUE(Prefs::Open(folder.File("first.db")));
    EXPECT_FALSE(Prefs::HasKey("music"));
    EXPECT_TRUE(Prefs::SetInt("music", 0));
    EXPECT_TRUE(Prefs::SetString("language", "de"));

    // Reopening switches files and leaves the first one complete.
    ASSERT_TRUE(Prefs::Open(folder.File("second.db")));
    EXPECT_FALSE(Prefs::HasKey("language"));
    EXPECT_TRUE(Prefs::SetInt("sound", 1));
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsPersistent());
    EXPECT_FALSE(Prefs::HasKey("sound"));

    PrefsStore first;
    ASSERT_TRUE(first.Open(folder.File("first.db")));
    // The default of -1 tells the stored 0 from a missing key.
    EXPECT_EQ(first.GetInt("music", -1), 0);
    EXPECT_EQ(first.GetString("language"), "de");
    PrefsStore second;
    ASSERT_TRUE(second.Open(folder.File("second.db")));
    EXPECT_EQ(second.GetInt("sound"), 1);
}

} // namespace
