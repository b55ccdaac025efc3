#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ui/PrefsKeys.h"
#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <csignal>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::prefs::Prefs;
using engine::prefs::PrefsStore;

// Where the player process is when it dies; it writes this into memory the parent shares.
enum Phase : int { Starting, Opening, Writing, Flushing, Playing, PhaseCount };
constexpr std::array<const char*, PhaseCount> PhaseNames = {"starting", "opening", "writing", "flushing",
                                                            "playing"};

// Shared with the player: its phase and the values it is writing right now (committed or not yet
// acknowledged when it dies).
struct Shared {
    std::atomic<int> Phase{Starting};
    std::atomic<int> MoneyInFlight{-1};
    std::atomic<int> LevelInFlight{-1};
};

// What the player tells the parent through the pipe: a value the store said it committed.
struct Committed {
    std::int32_t Key; // 0 money, 1 level
    std::int32_t Value;
};

// The player: collects coins (a write each) and advances a level every few coins, which is a save
// point (a write and a flush), as the game does, through the game's own preferences.
[[noreturn]] void Play(const std::string& path, Shared& shared, int pipe, std::uint32_t seed) {
    shared.Phase = Opening;
    if (!Prefs::Open(path)) {
        std::_Exit(2);
    }
    shared.Phase = Playing;
    int money = Prefs::GetInt(PrefsKeys::Money, 0);
    int level = Prefs::GetInt(PrefsKeys::CurrentLevel, 0);
    std::minstd_rand random(seed);
    const auto commit = [&](std::int32_t key, int value) {
        (key == 0 ? shared.MoneyInFlight : shared.LevelInFlight) = value;
        shared.Phase = Writing;
        const bool written = Prefs::SetInt(key == 0 ? PrefsKeys::Money : PrefsKeys::CurrentLevel, value);
        shared.Phase = Playing;
        if (!written) {
            std::_Exit(3);
        }
        const Committed report{key, value};
        if (::write(pipe, &report, sizeof report) != sizeof report) {
            std::_Exit(4);
        }
    };
    for (int coin = 1; coin < 1'000'000; ++coin) {
        money += 1 + static_cast<int>(random() % 5);
        commit(0, money);
        if (coin % 4 == 0) {
            commit(1, ++level);
            shared.Phase = Flushing;
            Prefs::Flush();
            shared.Phase = Playing;
        }
    }
    std::_Exit(0);
}

// Forks a player on one save file again and again and kills it with SIGKILL at a random moment
// each time, from its start to well into its play; after each kill the file must open and hold
// every value the player was told was committed (or the one it was writing when it died). Every
// 25th player starts without a save, so the kills reach the file's creation too.
TEST(SaveUnderKill, EveryCommittedCoinAndLevelSurvivesSigkill) {
    constexpr int Kills = 200;
    prefs_test::TempFolder folder;
    const std::string path = folder.File("prefs.sqlite");
    auto* shared = static_cast<Shared*>(
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);

    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The moment of a kill is counted in the player's own progress, so that a slow or busy machine
    // spreads the kills the same way: a quarter of them before its first commit (while it starts
    // and opens the file), the rest after 1 to 40 commits and then a moment more: a few
    // microseconds (mostly inside the next write, which is quick) or up to two milliseconds (mostly
    // inside a flush, which waits for the disk).
    std::uniform_int_distribution<int> commitsBefore(-12, 40);
    std::uniform_int_distribution<int> soon(0, 40);    // microseconds
    std::uniform_int_distribution<int> later(0, 2000); // microseconds

    int money = 0;
    int level = 0;
    int lostWrites = 0;
    int acknowledged = 0;
    std::array<int, PhaseCount> diedIn{};
    for (int kill = 0; kill < Kills; ++kill) {
        // Now and then a first start, so that kills also land while the file is being created.
        if (kill % 25 == 0) {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                std::filesystem::remove(path + suffix);
            }
            money = 0;
            level = 0;
        }
        new (shared) Shared();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Play(path, *shared, fds[1], seed + kill);
        }
        ::close(fds[1]);
        Committed report{};
        const auto heard = [&] {
            if (::read(fds[0], &report, sizeof report) != sizeof report) {
                return false;
            }
            (report.Key == 0 ? money : level) = report.Value;
            ++acknowledged;
            return true;
        };
        for (int wait = commitsBefore(random); wait > 0 && heard(); --wait) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(kill % 2 == 0 ? soon(random) : later(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the player ended by itself with status " << status << " (2: the file did not open, 3: a write failed)";
        while (heard()) {
        }
        ::close(fds[0]);
        ++diedIn[shared->Phase.load()];

        engine::LogCapture log;
        PrefsStore store;
        ASSERT_TRUE(store.Open(path)) << "after kill " << kill << ": " << (log.Lines().empty() ? "" : log.Lines()[0]);
        const int savedMoney = store.GetInt(PrefsKeys::Money, 0);
        const int savedLevel = store.GetInt(PrefsKeys::CurrentLevel, 0);
        store.Close();
        // The value the player was writing when it died may or may not have been committed.
        for (auto [saved, committed, inFlight] : {std::array{savedMoney, money, shared->MoneyInFlight.load()},
                                                  std::array{savedLevel, level, shared->LevelInFlight.load()}}) {
            if (saved != committed && saved != inFlight) {
                ++lostWrites;
                ADD_FAILURE() << "after kill " << kill << " (while " << PhaseNames[shared->Phase.load()]
                              << "): the file holds " << saved << ", the player was told " << committed
                              << " was committed";
            }
        }
        money = savedMoney;
        level = savedLevel;
    }
    ::munmap(shared, sizeof(Shared));

    std::string spread;
    for (int phase = 0; phase < PhaseCount; ++phase) {
        spread += std::string(spread.empty() ? "" : ", ") + PhaseNames[phase] + " " + std::to_string(diedIn[phase]);
    }
    std::printf("%d kills, %d committed writes, %d lost; died while %s\n", Kills, acknowledged, lostWrites,
                spread.c_str());
    EXPECT_EQ(lostWrites, 0);
    // The kills must reach every part of the write path, not only the start.
    for (const Phase phase : {Opening, Writing, Flushing}) {
        EXPECT_GT(diedIn[phase], 0) << "no kill landed while " << PhaseNames[phase] << " (" << spread << ")";
    }
    EXPECT_GT(acknowledged, Kills) << "the players hardly wrote anything before they died";
}

} // namespace
