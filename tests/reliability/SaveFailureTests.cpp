#include "apps/gravitygun-sim/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ui/PrefsKeys.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::prefs::PrefsStore;
using prefs_test::ReadBytes;
using prefs_test::TempFolder;
using prefs_test::WriteBytes;

const std::string Source = GG_SOURCE_DIR;

// A save the game wrote: 120 coins, two levels done.
void WriteGoodSave(const std::string& path) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path));
    ASSERT_TRUE(store.SetInt(PrefsKeys::Money, 120));
    ASSERT_TRUE(store.SetInt(PrefsKeys::CurrentLevel, 2));
    ASSERT_TRUE(store.Flush());
    store.Close();
}

/// The game played headless on the save at `path` (a coin collected); the lines the preferences
/// wrote, and whether the play went as its scenario says.
struct Play {
    int Exit = -1;
    std::vector<std::string> PrefsLines;
    std::string Output;
};

Play PlayOn(const std::string& path) {
    Play play;
    engine::LogCapture log;
    std::ostringstream out;
    std::ostringstream err;
    play.Exit = sim::RunCommandLine({"--assets", Source + "/assets", "--scenario",
                                     Source + "/tests/fixtures/reliability/save_play.scenario.json", "--prefs", path},
                                    out, err);
    play.Output = out.str() + err.str();
    for (const std::string& line : log.Lines()) {
        if (line.find(path) != std::string::npos) {
            play.PrefsLines.push_back(line);
        }
    }
    return play;
}

/// Holds the file with an exclusive lock from another process until it goes.
class LockingProcess {
public:
    explicit LockingProcess(const std::string& path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            return;
        }
        _pid = ::fork();
        if (_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            char done = 0;
            const bool locked =
                sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                 "SELECT count(*) FROM sqlite_schema;",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
            done = locked ? 1 : 2;
            (void)!::write(ready[1], &done, 1);
            (void)!::read(release[0], &done, 1);
            std::_Exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        _release = release[1];
        char state = 0;
        _locked = ::read(ready[0], &state, 1) == 1 && state == 1;
        ::close(ready[0]);
    }
    ~LockingProcess() {
        if (_pid > 0) {
            ::close(_release);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    bool Locked() const { return _locked; }

private:
    pid_t _pid = -1;
    int _release = -1;
    bool _locked = false;
};

struct BadSave {
    const char* Name;
    std::function<void(const std::string& path)> Make;
    const char* Reason;  // in the one line
    bool KeepsItsCoins;  // the session reads the file's 120 coins, or starts on defaults
    bool Locked = false; // another process holds the file while the game plays
};

void PrintTo(const BadSave& save, std::ostream* out) {
    *out << save.Name;
}

class UnusableSave : public ::testing::TestWithParam<BadSave> {};

// The game plays on (the coin is collected and counted in memory), says why in one line naming
// the file, and leaves the file's bytes as they were.
TEST_P(UnusableSave, TheGamePlaysOnInMemoryWithOneLineAndTheFileUntouched) {
    const BadSave& save = GetParam();
    TempFolder folder;
    const std::string path = folder.File("prefs.sqlite");
    save.Make(path);
    const std::string before = ReadBytes(path);

    std::optional<LockingProcess> lock;
    if (save.Locked) {
        lock.emplace(path);
        ASSERT_TRUE(lock->Locked());
    }
    const Play play = PlayOn(path);
    lock.reset();

    EXPECT_EQ(play.Exit, 0) << play.Output;
    ASSERT_EQ(play.PrefsLines.size(), 1u) << play.Output;
    EXPECT_NE(play.PrefsLines[0].find(save.Reason), std::string::npos) << play.PrefsLines[0];
    EXPECT_TRUE(ReadBytes(path) == before) << "the save's bytes changed";

    if (save.Locked || save.KeepsItsCoins) {
        // Once the other process lets go (or the player makes it writable again), the save is
        // as it was: the coin of the session that could not write it is not in it.
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt(PrefsKeys::Money), 120);
        EXPECT_EQ(store.GetInt(PrefsKeys::CurrentLevel), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, UnusableSave,
    ::testing::Values(
        BadSave{"ReadOnly",
                [](const std::string& path) {
                    WriteGoodSave(path);
                    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
                },
                "the file is read-only", true},
        BadSave{"Garbage",
                [](const std::string& path) {
                    std::string bytes;
                    for (int i = 0; i < 20000; ++i) {
                        bytes += static_cast<char>((i * 7919) >> 3);
                    }
                    WriteBytes(path, bytes);
                },
                "not a preferences file", false},
        BadSave{"GarbageAfterAGoodHeader",
                [](const std::string& path) {
                    WriteGoodSave(path);
                    std::string bytes = ReadBytes(path);
                    for (size_t i = 100; i < bytes.size(); ++i) {
                        bytes[i] = static_cast<char>(i * 131);
                    }
                    WriteBytes(path, bytes);
                },
                "the database is damaged", false},
        BadSave{"LockedByAnotherProcess", WriteGoodSave, "another process keeps it locked", false, true}),
    [](const ::testing::TestParamInfo<BadSave>& info) { return std::string(info.param.Name); });

// A full disk: the save lives on a file system of its own, filled up before the game starts
// (a tmpfs of a few pages in a mount namespace of the child's; without the right to mount one,
// a file size limit makes the disk refuse to grow the save instead). The game plays on with one
// line, from the save's values, and the save still holds them once there is room again.
// GG_TEST_NO_MOUNT=1 takes the file size limit even where a tmpfs could be mounted.
TEST(SaveOnAFullDiskDeathTest, TheGamePlaysOnAndTheSaveKeepsItsValues) {
    TempFolder folder;
    const std::string disk = (folder.Path() / "disk").string();
    std::filesystem::create_directories(disk);
    const std::string path = disk + "/prefs.sqlite";

    const auto child = [&] {
        const bool mounted = !std::getenv("GG_TEST_NO_MOUNT") && ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") == 0;
        WriteGoodSave(path);
        if (mounted) {
            std::ofstream filler(disk + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
        } else {
            // Only the soft limit, so that it can be lifted again below.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        {
            // What the session starts from: the save's values, read without room to write.
            engine::LogCapture quiet;
            PrefsStore store;
            if (store.Open(path) || store.GetInt(PrefsKeys::Money) != 120) {
                std::fprintf(stderr, "the session does not start from the save's coins\n");
                std::_Exit(3);
            }
        }
        const Play play = PlayOn(path);
        for (const std::string& line : play.PrefsLines) {
            std::fprintf(stderr, "line: %s\n", line.c_str());
        }
        if (play.Exit != 0 || play.PrefsLines.size() != 1 ||
            play.PrefsLines[0].find("the disk is full") == std::string::npos) {
            std::fprintf(stderr, "exit %d, %zu lines\n%s", play.Exit, play.PrefsLines.size(), play.Output.c_str());
            std::_Exit(1);
        }
        std::filesystem::remove(disk + "/filler");
        rlimit unlimited{};
        ::getrlimit(RLIMIT_FSIZE, &unlimited);
        unlimited.rlim_cur = unlimited.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        PrefsStore store;
        const bool kept = store.Open(path) && store.GetInt(PrefsKeys::Money) == 120 &&
                          store.GetInt(PrefsKeys::CurrentLevel) == 2;
        std::fprintf(stderr, "%s\n", kept ? "kept" : "lost");
        std::_Exit(kept ? 0 : 2);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "kept");
}

} // namespace
