/*
 * Checks that a write the store reported as done outlives the sudden death of its process. A
 * forked child writes keys and sends the number of each finished write through a pipe; the parent
 * counts them, kills the child, then opens the same file and looks up every number it received.
 * The rounds share one file, and the parent's Open is the first to meet it as the killed writer
 * left it.
 */
#include "engine/prefs/PrefsStore.h"

#include "tests/engine/prefs/PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using engine::prefs::PrefsStore;
using prefs_test::TempFolder;

namespace {

// Child side: writes keys as fast as it can and reports each write the store acknowledged.
[[noreturn]] void WriteUntilKilled(const std::string& path, int ackFd) {
    PrefsStore store;
    if (!store.Open(path)) {
        // _Exit skips the destructors and exit handlers inherited from the test process. The
        // distinct codes show in the status that the parent prints.
        std::_Exit(2);
    }
    for (std::int32_t i = 0; i < 10'000'000; ++i) {
        const bool acknowledged =
            i % 2 == 0 ? store.SetInt("int" + std::to_string(i), i)
                       : store.SetString("text" + std::to_string(i), "value " + std::to_string(i));
        if (!acknowledged) {
            std::_Exit(3);
        }
        // The number is sent only after the store returned true, so the parent never expects a
        // write that was not acknowledged.
        if (::write(ackFd, &i, sizeof i) != sizeof i) {
            std::_Exit(4);
        }
    }
    std::_Exit(0);
}

// Kills the writer after a few hundred acknowledged writes, at a different point each round.
TEST(PrefsCrash, EveryAcknowledgedWriteSurvivesSigkill) {
    TempFolder folder;
    const std::string path = folder.File("prefs.db");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            WriteUntilKilled(path, fds[1]);
        }
        ::close(fds[1]);

        // The four rounds kill after 100, 437, 774 and 1111 writes.
        const std::int32_t killAfter = 100 + round * 337;
        std::vector<std::int32_t> acknowledged;
        std::int32_t value = 0;
        bool killed = false;
        // Reading goes on after the kill to collect numbers still in the pipe. It ends once no
        // write end is open, which is why the parent closed its own copy.
        while (::read(fds[0], &value, sizeof value) == sizeof value) {
            acknowledged.push_back(value);
            if (!killed && static_cast<std::int32_t>(acknowledged.size()) >= killAfter) {
                ::kill(child, SIGKILL);
                killed = true;
            }
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself (status " << status << ") before it was killed";
        ASSERT_GE(static_cast<std::int32_t>(acknowledged.size()), killAfter);

        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        for (const std::int32_t i : acknowledged) {
            if (i % 2 == 0) {
                // Written numbers start at 0, so the default of -1 exposes a lost key.
                ASSERT_EQ(store.GetInt("int" + std::to_string(i), -1), i);
            } else {
                ASSERT_EQ(store.GetString("text" + std::to_string(i)), "value " + std::to_string(i));
            }
        }
        store.Close();
    }
}

} // namespace
