/*
 * Puts PrefsStore in front of files it cannot open or write, and checks that it logs one line,
 * carries on in memory and leaves the file as it was. A table of cases builds one unusable path
 * each and runs them through the same test body. Separate tests cover a missing folder and a later
 * session on a file that was read-only. The last two change the user or the process limits, so
 * they do their work in a child process and report through its exit code.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using engine::prefs::PrefsStore;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

namespace {

// Runs SQL through a plain SQLite connection, so a case can build files that the store itself
// would not write.
void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message stays null on success, and sqlite3_free accepts null.
    sqlite3_free(error);
    sqlite3_close_v2(db);
}

// A preferences file written by the store itself, closed again.
void WriteGoodFile(const std::string& path) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_TRUE(store.SetInt("coins", 120));
    ASSERT_TRUE(store.SetString("skin", "red"));
    // Closed here so that callers can change permissions or compare bytes with no connection still
    // open on the file.
    store.Close();
}

// What reads return after the failed Open.
enum class OldValues { Kept, Defaults, Partly };

// One row of the table: make brings the path into its unusable state, and reason is a piece of
// text the log line must contain.
struct UnusableFileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
    OldValues oldValues;
    const char* file = "prefs.db"; // under the test's folder
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const UnusableFileCase& param, std::ostream* out) {
    *out << param.name;
}

class PrefsStoreUnusableFile : public ::testing::TestWithParam<UnusableFileCase> {
protected:
    TempFolder _folder;
};

// Every case: one log line naming the file and the reason, reads fall back (or keep what was
// readable), writes read back for the session, and the file is left exactly as it was.
TEST_P(PrefsStoreUnusableFile, LogsOnceKeepsWritesInMemoryAndLeavesTheFileAlone) {
    const UnusableFileCase& param = GetParam();
    const std::string path = _folder.File(param.file);
    param.make(path);
    // Taken after make has run, since some cases leave nothing at the path. For a folder ReadBytes
    // gives an empty string both times, so there only its existence is compared.
    const bool existed = std::filesystem::exists(path);
    const std::string before = existed ? ReadBytes(path) : "";

    // Declared before the store, so it sees the line from Open and is still listening when the
    // store closes.
    engine::LogCapture log;
    PrefsStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(path), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(param.reason), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(log.Lines()[0].find('\n'), std::string::npos) << log.Lines()[0];

    // Partly matches neither branch: with damaged pages it is not fixed which keys can still be
    // read, so nothing is asserted about the old values.
    if (param.oldValues == OldValues::Kept) {
        EXPECT_EQ(store.GetInt("coins"), 120);
        EXPECT_EQ(store.GetString("skin"), "red");
    } else if (param.oldValues == OldValues::Defaults) {
        EXPECT_EQ(store.GetInt("coins", -1), -1);
        EXPECT_FALSE(store.HasKey("skin"));
    }
    // False reports that the value was not saved, yet the reads below must return it for the rest
    // of the session.
    EXPECT_FALSE(store.SetInt("coins", 5));
    EXPECT_FALSE(store.SetString("new", "value"));
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_EQ(store.GetString("new"), "value");
    // Deleting follows the same rule: it returns false, but the key is gone from memory.
    EXPECT_FALSE(store.DeleteKey("new"));
    EXPECT_FALSE(store.HasKey("new"));
    EXPECT_FALSE(store.Flush());
    store.Close();

    // Still one line after all the refused writes, so only the failed Open is logged and not each
    // call after it.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(std::filesystem::exists(path), existed);
    if (existed) {
        // Comparing inside EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ would print
        // both files' bytes.
        EXPECT_TRUE(ReadBytes(path) == before) << "the file was modified";
    }
}

// The good file must be written first, while writing is still allowed. The permissions call
// replaces the whole mode, leaving 0444.
void MakeReadOnly(const std::string& path) {
    WriteGoodFile(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
}

void MakeDamaged(const std::string& path) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        // The 2000 rows of 40 characters make the file big enough to have pages to smash beyond
        // the header and schema.
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(store.SetString("filler" + std::to_string(i), std::string(40, 'f')));
        }
        ASSERT_TRUE(store.SetInt("coins", 120));
        ASSERT_TRUE(store.SetString("skin", "red"));
        store.Close();
    }
    // Smash the pages after the first two; the header and schema stay readable.
    std::string bytes = ReadBytes(path);
    // The loop below writes up to index 24575, so the string must be longer than that; 8 * 4096 is
    // 32768.
    ASSERT_GT(bytes.size(), 8 * 4096u);
    // Covers bytes 8192 to 24575, which are pages 3 to 6 at 4096 bytes a page.
    for (size_t i = 2 * 4096; i < 6 * 4096; ++i) {
        // The cast keeps the low byte, so neighbouring bytes differ: index 8192 gives 0, 8193
        // gives 131 and 8194 gives 6.
        bytes[i] = static_cast<char>(i * 131);
    }
    WriteBytes(path, bytes);
}

// Each row runs the test body once. The lambda at the end turns the row's name into part of the
// test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    PrefsStore, PrefsStoreUnusableFile,
    ::testing::Values(
        UnusableFileCase{"ReadOnlyFile", MakeReadOnly, "read-only", OldValues::Kept},
        UnusableFileCase{
            "GarbageBytes",
            [](const std::string& path) { WriteBytes(path, std::string(3000, '\x5a') + "garbage"); },
            "not a database", OldValues::Defaults},
        UnusableFileCase{"OtherTableLayout",
                         [](const std::string& path) {
                             // A valid database, but with no table called prefs.
                             Exec(path, "CREATE TABLE scores (id INTEGER PRIMARY KEY, points INTEGER);"
                                        "INSERT INTO scores VALUES (1, 10);");
                         },
                         "without a prefs table", OldValues::Defaults},
        UnusableFileCase{"PrefsTableWithOtherColumns",
                         [](const std::string& path) {
                             // The table has the right name but other columns, and the log line
                             // must list the ones it found. The 120 stored under coins must not be
                             // read.
                             Exec(path, "CREATE TABLE prefs (name TEXT, number INTEGER);"
                                        "INSERT INTO prefs VALUES ('coins', 120);");
                         },
                         "has the columns name,number", OldValues::Defaults},
        UnusableFileCase{"AnotherProgramsDatabase",
                         [](const std::string& path) {
                             // The key and value columns are there, so the application id is what
                             // marks the file as foreign.
                             Exec(path,
                                  "PRAGMA application_id = 1234;"
                                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);");
                         },
                         "another program", OldValues::Defaults},
        UnusableFileCase{"NewerLayout",
                         [](const std::string& path) {
                             // Only the version number differs from a good file. The values are in
                             // it, yet the store must return defaults instead of reading a layout
                             // newer than its own.
                             WriteGoodFile(path);
                             Exec(path, "PRAGMA user_version = 99;");
                         },
                         "newer version", OldValues::Defaults},
        UnusableFileCase{"DamagedPages", MakeDamaged, "damaged", OldValues::Partly},
        UnusableFileCase{"PathIsAFolder",
                         [](const std::string& path) { std::filesystem::create_directory(path); }, "folder",
                         OldValues::Defaults},
        // As "/dev/null/x.db": the fault is the file on the way, not a missing folder.
        UnusableFileCase{"PathThroughAFile",
                         [](const std::string& path) {
                             // The path ends in notes.txt/inner/prefs.db. Taking the parent twice
                             // drops prefs.db and inner, so notes.txt becomes a plain file where a
                             // folder is needed.
                             WriteBytes(std::filesystem::path(path).parent_path().parent_path().string(),
                                        "notes");
                         },
                         "notes.txt' is not a folder", OldValues::Defaults, "notes.txt/inner/prefs.db"}),
    [](const ::testing::TestParamInfo<UnusableFileCase>& info) { return std::string(info.param.name); });

TEST(PrefsStoreFailure, AMissingFolderIsNotCreated) {
    TempFolder folder;
    const std::string path = folder.File("missing/deeper/prefs.db");
    engine::LogCapture log;
    PrefsStore store;
    EXPECT_FALSE(store.Open(path));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(path), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("does not exist"), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(store.SetInt("coins", 3));
    EXPECT_EQ(store.GetInt("coins"), 3);
    // Checks the topmost missing folder, so creating even part of the path would fail the test.
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST(PrefsStoreFailure, AReadOnlyFileKeepsItsValuesForTheNextSession) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    MakeReadOnly(path);
    {
        PrefsStore store;
        EXPECT_FALSE(store.Open(path));
        // Both changes reach only this session's memory. The block then ends the store before the
        // file is made writable again.
        EXPECT_FALSE(store.SetInt("coins", 1));
        EXPECT_FALSE(store.DeleteAll());
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    // The earlier value of 1 and the DeleteAll left no trace in the file.
    EXPECT_EQ(store.GetInt("coins"), 120);
    EXPECT_EQ(store.GetString("skin"), "red");
}

// Runs in a forked child that is not root (root may write anywhere), so the folder's permissions
// really stop SQLite from creating its journal next to the file.
TEST(PrefsStoreDeathTest, AFileInAReadOnlyFolderStillReadsItsValues) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    WriteGoodFile(path);
    const uid_t nobody = 65534;
    // Root hands the folder and file to the user the child will become, because only an owner or
    // root may change a folder's mode.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.Path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    }

    const auto child = [&] {
        // The group is changed first: after setuid the process is no longer root and may not call
        // setgid.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            std::_Exit(10);
        }
        // Mode 0555 still lets the file be found and read, but no new file can be created beside
        // it.
        if (::chmod(folder.Path().c_str(), 0555) != 0) {
            std::_Exit(11);
        }
        engine::LogCapture log;
        PrefsStore store;
        const bool opened = store.Open(path);
        // Besides the old values, this checks that a refused write reads back from memory and that
        // the single log line blames the folder, not the file.
        const bool ok = !opened && store.GetInt("coins") == 120 && store.GetString("skin") == "red" &&
                        !store.SetInt("coins", 1) && store.GetInt("coins") == 1 && log.Lines().size() == 1 &&
                        log.Lines()[0].find("folder is read-only") != std::string::npos;
        // Printed to stderr because GoogleTest shows the child's output when the expected exit
        // does not happen.
        for (const std::string& line : log.Lines()) {
            std::fprintf(stderr, "log: %s\n", line.c_str());
        }
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// Runs in a forked child: a file size limit makes the disk refuse a large write part way.
TEST(PrefsStoreDeathTest, ADiskErrorDuringAWriteMovesTheSessionToMemory) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    WriteGoodFile(path);

    const auto child = [&path] {
        // By default this signal ends the process when a write passes the size limit. Ignored, the
        // write fails with an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        engine::LogCapture log;
        PrefsStore store;
        if (!store.Open(path)) {
            std::fprintf(stderr, "open failed\n");
            std::_Exit(10);
        }
        // The limit is 65536 bytes and the string below has 524288, so the write cannot fit. It is
        // set after Open, so opening the file is not affected, and it applies only to the child.
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(512 * 1024, 'b');
        const bool persisted = store.SetString("big", big);
        // The value whose write failed must itself be readable, next to coins from before the
        // failure. The later write of "after" is refused without a second log line.
        const bool ok = !persisted && !store.IsPersistent() && store.GetString("big") == big &&
                        store.GetInt("coins") == 120 && !store.SetInt("after", 1) &&
                        store.GetInt("after") == 1 && log.Lines().size() == 1 &&
                        log.Lines()[0].find(path) != std::string::npos &&
                        log.Lines()[0].find("cannot write") != std::string::npos;
        for (const std::string& line : log.Lines()) {
            std::fprintf(stderr, "log: %s\n", line.c_str());
        }
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");

    // The file is still a good preferences file without the refused writes.
    PrefsStore store;
    // The parent has no size limit, so this opens the file normally and shows what the child
    // really left in it.
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("coins"), 120);
    EXPECT_FALSE(store.HasKey("big"));
    EXPECT_FALSE(store.HasKey("after"));
}

} // namespace
