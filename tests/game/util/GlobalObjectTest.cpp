/*
 * Checks the one-per-type object that GlobalObject builds on demand, and the manager that retains
 * those objects. Instances and static counters outlive a single test, so the tests take values at
 * their start and compare differences instead of absolute numbers. Between them they cover
 * building, Init, Release, a retry after a failed Init, and the teardown of everything.
 */
#include "game/util/GlobalObject.h"
#include "game/util/GlobalObjectManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

struct Counters {
    int constructed = 0;
    int initialised = 0;
    int destroyed = 0;
};

class CountedGlobal : public GlobalObject<CountedGlobal> {
public:
    // Shared by all instances, so the totals carry on when a released object is replaced by a new
    // one.
    static inline Counters Count;
    CountedGlobal() { ++Count.constructed; }
    ~CountedGlobal() override { ++Count.destroyed; }
    void Init() override {
        ++Count.initialised;
        // Init may already reach the instance being set up.
        InitSawItself = &Instance() == this;
    }
    // Set during Init: true if Instance(), called from there, returned this same object and did
    // not build another.
    bool InitSawItself = false;
};

class FailingInitGlobal : public GlobalObject<FailingInitGlobal> {
public:
    // How many coming Init calls will throw. With 1, the first call lowers it to 0 and throws, and
    // the next succeeds.
    static inline int FailuresLeft = 0;
    void Init() override {
        if (FailuresLeft > 0) {
            --FailuresLeft;
            throw std::runtime_error("init failed");
        }
    }
};

TEST(GlobalObject, InstanceBuildsOneObjectAndInitialisesItOnce) {
    const std::size_t retainedBefore = GlobalObjectManager::Count();
    const Counters before = CountedGlobal::Count;
    CountedGlobal& first = CountedGlobal::Instance();
    CountedGlobal& again = CountedGlobal::Instance();

    EXPECT_EQ(&first, &again);
    EXPECT_TRUE(first.InitSawItself);
    // Another test may have built it already; then nothing more happens here.
    const int built = CountedGlobal::Count.constructed - before.constructed;
    EXPECT_LE(built, 1);
    // The three differences must agree: all 1 if this test built the object, all 0 if it existed
    // before.
    EXPECT_EQ(CountedGlobal::Count.initialised - before.initialised, built);
    EXPECT_EQ(GlobalObjectManager::Count() - retainedBefore, static_cast<std::size_t>(built));
}

TEST(GlobalObject, ReleaseDetachesTheObjectButTheManagerKeepsItAlive) {
    CountedGlobal& first = CountedGlobal::Instance();
    const Counters before = CountedGlobal::Count;
    const std::size_t retainedBefore = GlobalObjectManager::Count();

    // After this the next Instance() builds a new object, but the old one is not destroyed, so the
    // reference stays valid for the second Release below.
    first.Release();
    CountedGlobal& second = CountedGlobal::Instance();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(CountedGlobal::Count.constructed - before.constructed, 1);
    EXPECT_EQ(CountedGlobal::Count.destroyed, before.destroyed);
    EXPECT_EQ(GlobalObjectManager::Count(), retainedBefore + 1);

    // Releasing the old object again must not detach its successor.
    first.Release();
    EXPECT_EQ(&CountedGlobal::Instance(), &second);
}

TEST(GlobalObject, AThrowingInitLeavesNothingBehindAndTheNextCallRetries) {
    // Start from a detached state, whatever ran before.
    FailingInitGlobal::FailuresLeft = 0;
    // Builds the object if needed and detaches it, so the next Instance() has to run Init. The
    // count is taken afterwards because the detached object is still retained.
    FailingInitGlobal::Instance().Release();
    const std::size_t retainedBefore = GlobalObjectManager::Count();
    FailingInitGlobal::FailuresLeft = 1;
    EXPECT_THROW(FailingInitGlobal::Instance(), std::runtime_error);
    // The object whose Init threw must not be counted as retained.
    EXPECT_EQ(GlobalObjectManager::Count(), retainedBefore);

    FailingInitGlobal& object = FailingInitGlobal::Instance();
    EXPECT_EQ(&object, &FailingInitGlobal::Instance());
    EXPECT_EQ(GlobalObjectManager::Count(), retainedBefore + 1);
}

// ReleaseAll destroys every global in the process, so it runs in a forked child.
TEST(GlobalObjectDeathTest, ReleaseAllDestroysEveryObjectNewestFirst) {
    const auto child = [] {
        // Static because the local structs below cannot use automatic variables of the enclosing
        // lambda.
        static std::string order;
        static int firstBuilt = 0;
        struct First : GlobalObject<First> {
            First() { ++firstBuilt; }
            ~First() override { order += "first "; }
        };
        struct Second : GlobalObject<Second> {
            ~Second() override { order += "second "; }
        };
        First::Instance();
        Second::Instance();
        GlobalObjectManager::ReleaseAll();
        const bool released = order == "second first " && GlobalObjectManager::Count() == 0;
        // Instance() must build a fresh object after the teardown, not hand out the destroyed one:
        // firstBuilt goes from 1 to 2 and the manager holds one object again.
        First::Instance();
        const bool ok = released && firstBuilt == 2 && GlobalObjectManager::Count() == 1;
        // Ends the child without running static destructors or atexit handlers; the exit code
        // carries the result to the parent.
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

} // namespace
