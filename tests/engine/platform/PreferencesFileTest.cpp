// Where the window app keeps the player's save, and the move of a save from the doubled folder
// (GravityGun/GravityGun) that builds before kept it in. SDL places the folder under XDG_DATA_HOME,
// which each case points at a folder of its own.

#include "engine/platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A missing file reads as an empty string, so a match with a non-empty text also proves that the
// file is there.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the missing parent folders first, because opening a stream does not. The stream is a
// temporary, so the text is flushed and the file closed before the function returns.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class PreferencesFile : public ::testing::Test {
protected:
    void SetUp() override {
        _data = fs::temp_directory_path() /
                ("gg-prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown may have left under the same test name.
        fs::remove_all(_data);
        fs::create_directories(_data);
        // The value is copied before setenv replaces it. An empty optional means the variable was
        // not set at all.
        if (const char* before = std::getenv("XDG_DATA_HOME")) {
            _before = before;
        }
        setenv("XDG_DATA_HOME", _data.c_str(), 1);
    }
    void TearDown() override {
        // A variable that was not set before is removed again, as an empty value would be a
        // different state.
        _before ? setenv("XDG_DATA_HOME", _before->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        fs::remove_all(_data);
    }
    fs::path Folder() const { return _data / "GravityGun"; }
    fs::path OldFolder() const { return _data / "GravityGun" / "GravityGun"; }

    fs::path _data;
    std::optional<std::string> _before;
};

TEST_F(PreferencesFile, IsInTheAppsOwnFolderNotOneNestedInAFolderOfTheSameName) {
    EXPECT_EQ(engine::platform::Window::UserDataFolder(), Folder().string() + "/");
    EXPECT_EQ(engine::platform::Window::PreferencesFile(), (Folder() / "prefs.sqlite").string());
    // Asking for the path must not itself create the doubled folder.
    EXPECT_FALSE(fs::exists(OldFolder()));
}

TEST_F(PreferencesFile, ASaveInTheDoubledFolderMovesWithItsJournalAndTheEmptyFolderGoes) {
    Write(OldFolder() / "prefs.sqlite", "the database");
    // SQLite looks for the journal beside the database, under the same name plus a suffix. Moving
    // the database alone would lose commits that are still only in the journal.
    Write(OldFolder() / "prefs.sqlite-wal", "its journal");
    EXPECT_EQ(engine::platform::Window::PreferencesFile(), (Folder() / "prefs.sqlite").string());
    EXPECT_EQ(ReadAll(Folder() / "prefs.sqlite"), "the database");
    EXPECT_EQ(ReadAll(Folder() / "prefs.sqlite-wal"), "its journal");
    EXPECT_FALSE(fs::exists(OldFolder()));
    // Once moved, later starts find it in place.
    EXPECT_EQ(engine::platform::Window::PreferencesFile(), (Folder() / "prefs.sqlite").string());
    EXPECT_EQ(ReadAll(Folder() / "prefs.sqlite"), "the database");
}

TEST_F(PreferencesFile, AFolderWithOtherFilesStaysAndASaveAlreadyInPlaceLeavesTheOldOneAlone) {
    Write(OldFolder() / "prefs.sqlite", "moved");
    // This second file keeps the old folder from becoming empty, so only the save may leave it.
    Write(OldFolder() / "notes.txt", "the player's own");
    EXPECT_EQ(engine::platform::Window::PreferencesFile(), (Folder() / "prefs.sqlite").string());
    EXPECT_EQ(ReadAll(Folder() / "prefs.sqlite"), "moved");
    EXPECT_EQ(ReadAll(OldFolder() / "notes.txt"), "the player's own");

    // Now a save lies in both folders. The one in place wins, and the other is neither moved over
    // it nor deleted.
    Write(OldFolder() / "prefs.sqlite", "older");
    EXPECT_EQ(engine::platform::Window::PreferencesFile(), (Folder() / "prefs.sqlite").string());
    EXPECT_EQ(ReadAll(Folder() / "prefs.sqlite"), "moved");
    EXPECT_EQ(ReadAll(OldFolder() / "prefs.sqlite"), "older");
}

TEST_F(PreferencesFile, ASaveThatCannotBeMovedIsUsedWhereItIsWithItsJournalBesideIt) {
    Write(OldFolder() / "prefs.sqlite", "the database");
    Write(OldFolder() / "prefs.sqlite-shm", "its index");
    Write(OldFolder() / "prefs.sqlite-journal", "its journal");
    Write(Folder() / "prefs.sqlite-journal" / "in the way", ""); // a folder no file can replace
    EXPECT_EQ(engine::platform::Window::PreferencesFile(), (OldFolder() / "prefs.sqlite").string());
    // The move is all or nothing: one blocked journal leaves the three files together at the old
    // path, which is the path returned.
    EXPECT_EQ(ReadAll(OldFolder() / "prefs.sqlite"), "the database");
    EXPECT_EQ(ReadAll(OldFolder() / "prefs.sqlite-shm"), "its index");
    EXPECT_EQ(ReadAll(OldFolder() / "prefs.sqlite-journal"), "its journal");
    EXPECT_FALSE(fs::exists(Folder() / "prefs.sqlite"));
}

} // namespace
