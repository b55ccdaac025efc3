/*
 * Checks the store's normal work on a file it can use: defaults, round trips, types, odd keys,
 * deletes and flushing. The fixture opens a store on a fresh file. Tests write through it, call
 * Reopen so that later reads must come from disk, and count rows or read values through a separate
 * SQLite connection. The last test does without the fixture, since it needs a store that has not
 * been opened yet.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using engine::prefs::PrefsStore;
using prefs_test::TempFolder;

namespace {

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        _path = _folder.File("prefs.db");
        // A fatal failure in SetUp skips the test body, so no test runs on an unopened store.
        ASSERT_TRUE(_store.Open(_path));
    }

    // Close empties what the store holds in memory, so a value read after this call has come from
    // the file.
    void Reopen() {
        _store.Close();
        ASSERT_TRUE(_store.Open(_path));
    }

    // Counts rows through a separate connection, to see what really is in the file.
    int RowsInFile() {
        sqlite3* db = nullptr;
        // Stays -1 if the file or table cannot be read, which no expected count equals; an empty
        // table gives 0.
        int rows = -1;
        if (sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                rows = sqlite3_column_int(statement, 0);
            }
            // The statement has to be finalized before the connection closes. A null statement,
            // left by a failed prepare, is accepted.
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(db);
        return rows;
    }

    // Members are destroyed in reverse order, so the store goes before the folder that holds its
    // file is removed.
    TempFolder _folder;
    std::string _path;
    PrefsStore _store;
};

TEST_F(PrefsStoreTest, MissingKeysReadAsTheCallersDefault) {
    EXPECT_EQ(_store.GetInt("coins", 42), 42);
    EXPECT_EQ(_store.GetInt("coins"), 0);
    EXPECT_EQ(_store.GetString("name", "player"), "player");
    EXPECT_EQ(_store.GetString("name"), "");
    EXPECT_FALSE(_store.HasKey("coins"));
    // Deleting a key that is not there still succeeds: true does not mean that something was
    // removed.
    EXPECT_TRUE(_store.DeleteKey("coins"));
}

TEST_F(PrefsStoreTest, IntsAndStringsRoundTripAndSurviveReopening) {
    // The explicit length keeps all three bytes; without it the string would end at the nul and
    // hold only "a".
    const std::string withNul("a\0b", 3);
    const std::string large(100000, 'x');
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"negative", -17}, {"min", INT_MIN}, {"max", INT_MAX}};
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""}, {"nul", withNul}, {"large", large}, {"unicode", "Grüße, 世界 🎮"}};

    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(_store.SetInt(key, value)) << key;
    }
    for (const auto& [key, value] : strings) {
        EXPECT_TRUE(_store.SetString(key, value)) << key;
    }
    EXPECT_TRUE(_store.SetInt("overwritten", 1));
    EXPECT_TRUE(_store.SetInt("overwritten", 2));

    // The first round reads in the session that wrote the values. The Reopen at its end makes the
    // second round read them from the file.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "same session" : "after reopening");
        for (const auto& [key, value] : ints) {
            // 99 is not among the stored numbers, so a lost key cannot pass as a correct value.
            // The text "default" does the same for the strings.
            EXPECT_EQ(_store.GetInt(key, 99), value) << key;
        }
        for (const auto& [key, value] : strings) {
            EXPECT_EQ(_store.GetString(key, "default"), value) << key;
            EXPECT_TRUE(_store.HasKey(key)) << key;
        }
        EXPECT_EQ(_store.GetInt("overwritten"), 2);
        Reopen();
    }
    // Four ints, four strings and one row for "overwritten" make 9: the second write replaced the
    // first.
    EXPECT_EQ(RowsInFile(), static_cast<int>(ints.size() + strings.size() + 1));
}

TEST_F(PrefsStoreTest, AKeyHoldingTheOtherTypeReadsAsTheDefault) {
    ASSERT_TRUE(_store.SetInt("level", 5));
    ASSERT_TRUE(_store.SetString("label", "12"));
    // A key holds one value, whatever its type, so the text written next replaces the number.
    ASSERT_TRUE(_store.SetInt("switched", 3));
    ASSERT_TRUE(_store.SetString("switched", "now text"));

    EXPECT_EQ(_store.GetString("level", "def"), "def");
    // The text "12" is not converted to a number; the caller's default of 7 comes back.
    EXPECT_EQ(_store.GetInt("label", 7), 7);
    EXPECT_EQ(_store.GetInt("switched", -1), -1);
    EXPECT_EQ(_store.GetString("switched"), "now text");
    EXPECT_TRUE(_store.HasKey("level"));
}

TEST_F(PrefsStoreTest, UnusualKeysAreStoredVerbatimAndKeptApart) {
    // Quotes, ?1 and % would break or change a statement if keys were pasted into the SQL text.
    // "a" and "a\0b" would fall together if a key were cut at its nul.
    const std::vector<std::string> keys = {
        "plain",
        "it's",
        "\"double\"",
        "'; DROP TABLE prefs; --",
        "key') OR ('1'='1",
        "?1",
        "%_*",
        "ключ",
        "日本語のキー",
        "🎮",
        "",
        " ",
        std::string("a\0b", 3),
        "a",
        "\xff\xfe not utf-8",
        std::string(5000, 'k'),
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        // Values start at 1, because a missing key reads as 0 and would otherwise look like the
        // first entry.
        EXPECT_TRUE(_store.SetInt(keys[i], static_cast<int>(i) + 1)) << i;
        // The prefix gives each key a second entry for its text, so the number is not overwritten.
        EXPECT_TRUE(_store.SetString("s:" + keys[i], keys[i])) << i;
    }
    Reopen();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(_store.GetInt(keys[i]), static_cast<int>(i) + 1) << i;
        EXPECT_EQ(_store.GetString("s:" + keys[i]), keys[i]) << i;
    }
    // 16 keys with two entries each give 32 rows; fewer would mean that two keys were merged.
    EXPECT_EQ(RowsInFile(), static_cast<int>(2 * keys.size()));

    EXPECT_TRUE(_store.DeleteKey("a"));
    EXPECT_FALSE(_store.HasKey("a"));
    EXPECT_TRUE(_store.HasKey(std::string("a\0b", 3)));
}

TEST_F(PrefsStoreTest, DeletesAreCommittedLikeWrites) {
    ASSERT_TRUE(_store.SetInt("keep", 1));
    ASSERT_TRUE(_store.SetInt("drop", 2));
    EXPECT_TRUE(_store.DeleteKey("drop"));
    // Without reopening, a delete done only in memory would pass as well.
    Reopen();
    EXPECT_FALSE(_store.HasKey("drop"));
    EXPECT_EQ(_store.GetInt("keep"), 1);

    EXPECT_TRUE(_store.DeleteAll());
    Reopen();
    EXPECT_FALSE(_store.HasKey("keep"));
    EXPECT_EQ(RowsInFile(), 0);
}

TEST_F(PrefsStoreTest, FlushMovesEveryWriteIntoTheMainFile) {
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(_store.SetInt("k" + std::to_string(i), i));
    }
    // Shows that the writes are still in the journal, so the size of 0 after Flush is the work of
    // Flush.
    ASSERT_GT(std::filesystem::file_size(_path + "-wal"), 0u);

    EXPECT_TRUE(_store.Flush());
    EXPECT_EQ(std::filesystem::file_size(_path + "-wal"), 0u);

    // An immutable reader ignores the journal: it sees only what is in the main file.
    sqlite3* db = nullptr;
    const std::string uri = "file:" + _path + "?immutable=1";
    // SQLITE_OPEN_URI makes SQLite read the name as a URI, so that immutable=1 is taken as an
    // option and not as part of a file name.
    ASSERT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // k49 was written last, so finding it shows that the flush reached the end of the journal.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'k49'", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 49);
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
}

TEST(PrefsStoreInMemory, WorksBeforeOpenAndStartsEmptyAfterClose) {
    TempFolder folder;
    PrefsStore store;
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.SetInt("volume", 3));
    EXPECT_EQ(store.GetInt("volume"), 3);
    EXPECT_FALSE(store.Flush());

    // Values from memory are not carried into the file.
    ASSERT_TRUE(store.Open(folder.File("prefs.db")));
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("volume"));
    EXPECT_TRUE(store.SetString("name", "kai"));

    store.Close();
    EXPECT_FALSE(store.IsPersistent());
    // Nothing is carried the other way either: after Close the value from the file is gone from
    // memory.
    EXPECT_FALSE(store.HasKey("name"));
    EXPECT_FALSE(store.SetString("name", "other"));
    EXPECT_EQ(store.GetString("name"), "other");
}

} // namespace
