/*
 * Checks delayed and conditional calls that run as routines on a CoroutineRunner, and the pools
 * their wait objects come from. A call takes a wait object from its pool, starts a routine and
 * raises the count; when the routine ends, the count falls and the object goes back, unless the
 * action threw. Pools and count are static and carry over between tests, so the tests compare with
 * values read at their start. Time moves only through Tick, in frames of 1/60 s, so waits are
 * measured in frames.
 */
#include "game/util/CoroutineHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "game/util/CoroutineHelper_Debuger.h"
#include "game/util/CoroutineRunner.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

using engine::routine::Routine;
using engine::routine::RoutineId;

namespace {

constexpr float Frame = 1.0f / 60;

/// Runs a call from inside the first Update it gets, i.e. in the middle of a frame.
class UpdateHook : public engine::scene::Component {
public:
    std::function<void()> OnFirstUpdate;
    void Update() override {
        if (OnFirstUpdate) {
            // Empties the member before the call runs, so the hook fires once even if the call
            // itself leads to another update.
            std::exchange(OnFirstUpdate, {})();
        }
    }
};

class CoroutineHelperTest : public ::testing::Test {
protected:
    // Written when the engine already exists, as members are built before this body runs. The file
    // is read when a test loads the scene "Next".
    CoroutineHelperTest() { assets.Write("scenes/Next.json", R"({"objects": [{"name": "Scenery"}]})"); }

    // The order of these three matters: engine is taken from assets and scenes from engine, and
    // members are initialised in the order of their declaration.
    test_support::EngineFixture assets;
    engine::Engine& engine = assets.Engine();
    engine::scene::SceneManager& scenes = engine.Scenes();

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Tick(Frame);
        }
    }
    /// Ticks until `done` holds; false when it did not within `maxFrames`.
    bool TickUntil(const std::function<bool()>& done, int maxFrames) {
        // The condition is asked before each tick and once more after the loop, so `done` must not
        // change anything when called again. A condition that already holds costs no frame.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            engine.Tick(Frame);
        }
        return done();
    }
};

TEST(CoroutineHelperSimplePool, HandsOutOldestFirstMakesMoreWhenDryAndKeepsAtMostItsDefaultSize) {
    int made = 0;
    // Each item carries the number of its making, so the values tell which instance comes back and
    // `made` tells how many there ever were.
    CoroutineHelper_SimplePool<int> pool(2, [&] { return std::make_unique<int>(++made); });
    EXPECT_EQ(made, 2);
    EXPECT_EQ(pool.QueueCount(), 2);

    std::unique_ptr<int> a = pool.Spawn();
    std::unique_ptr<int> b = pool.Spawn();
    std::unique_ptr<int> c = pool.Spawn();
    EXPECT_EQ(*a, 1);
    EXPECT_EQ(*b, 2);
    EXPECT_EQ(*c, 3) << "a dry pool makes a new instance";
    EXPECT_EQ(pool.QueueCount(), 0);

    // The queue is now 3, 1 and full at 2, so item 2 is destroyed when it comes back. Spawning
    // then gives 3 before 1, in the order of return and not of making.
    pool.Despawn(std::move(c));
    pool.Despawn(std::move(a));
    pool.Despawn(std::move(b)); // the pool is full again: dropped
    EXPECT_EQ(pool.QueueCount(), 2);
    EXPECT_EQ(*pool.Spawn(), 3);
    EXPECT_EQ(*pool.Spawn(), 1);
    EXPECT_EQ(made, 3);
}

TEST(CoroutineHelperSimplePool, ANegativeSizeKeepsNothingIdleAndNoFactoryMeansDefaultConstruction) {
    // A negative size acts as 0: nothing is made ahead, and what comes back is dropped.
    CoroutineHelper_SimplePool<int> pool(-5);
    EXPECT_EQ(pool.QueueCount(), 0);
    std::unique_ptr<int> item = pool.Spawn();
    ASSERT_NE(item, nullptr);
    // Without a factory the item is value-initialised, hence 0 for an int.
    EXPECT_EQ(*item, 0);
    pool.Despawn(std::move(item));
    // A null item is ignored and must not take up a place in the queue.
    pool.Despawn(nullptr);
    EXPECT_EQ(pool.QueueCount(), 0);
}

TEST(CoroutineHelper, NothingIsScheduledOutsidePlay) {
    // This test uses no fixture, so no engine exists; the assertion makes sure that none is left
    // over from elsewhere.
    ASSERT_EQ(engine::Engine::Current(), nullptr);
    const int64_t count = CoroutineHelper::CoroutineCount();
    const int64_t idle = CoroutineHelper::PoolTotalSize();
    bool ran = false;

    EXPECT_EQ(CoroutineRunner::Instance(), nullptr);
    // The returned id converts to false when nothing was started. Count and pools must stay as
    // they were, so a refused call may not keep a wait object either.
    EXPECT_FALSE(CoroutineHelper::DelayInvoke([&] { ran = true; }, 0, true));
    EXPECT_FALSE(CoroutineHelper::DelayNextFrameInvoke([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count);
    EXPECT_EQ(CoroutineHelper::PoolTotalSize(), idle);
}

TEST_F(CoroutineHelperTest, ZeroDelaysAndNextFrameCallsRunInTheFrameAfterTheCall) {
    // Wraps three calls with different parameters in one signature, so the same steps can run on
    // each of them.
    const std::pair<const char*, std::function<RoutineId(std::function<void()>)>> cases[] = {
        {"DelayInvoke real time", [](auto action) { return CoroutineHelper::DelayInvoke(action, 0, true); }},
        {"DelayInvoke game time", [](auto action) { return CoroutineHelper::DelayInvoke(action, 0, false); }},
        {"DelayNextFrameInvoke", [](auto action) { return CoroutineHelper::DelayNextFrameInvoke(action); }},
    };
    for (const auto& testCase : cases) {
        const char* name = testCase.first;
        const auto& schedule = testCase.second;
        SCOPED_TRACE(name);
        const int64_t idle = CoroutineHelper::PoolTotalSize();
        std::optional<int64_t> calledIn;
        std::optional<int64_t> ranIn;
        // Schedules from inside an update, the case in which a routine could still step in the
        // same frame. Called between two ticks instead, a zero delay runs in the very next Tick.
        scenes.CreateObject(name).AddComponent<UpdateHook>().OnFirstUpdate = [&] {
            calledIn = engine::Time::FrameCount();
            EXPECT_TRUE(schedule([&] { ranIn = engine::Time::FrameCount(); }));
        };

        engine.Tick(Frame); // the call happens in this frame's update; routines step after it
        ASSERT_TRUE(calledIn.has_value());
        EXPECT_FALSE(ranIn.has_value()) << "ran in the calling frame";
        engine.Tick(Frame);
        ASSERT_TRUE(ranIn.has_value());
        // Exactly one frame later: neither in the calling frame nor a frame late.
        EXPECT_EQ(*ranIn, *calledIn + 1);
        EXPECT_EQ(CoroutineHelper::PoolTotalSize(), idle) << "the wait object went back";
    }
}

TEST_F(CoroutineHelperTest, RealTimeDelaysIgnoreAFrozenTimeScaleWhileGameTimeDelaysWaitForIt) {
    // Game time stands still from here on, while real time goes on with each Tick.
    engine.GetClock().SetTimeScale(0);
    const double realStart = engine::Time::RealTime();
    std::optional<double> realFiredAt;
    std::optional<double> gameFiredAt;
    CoroutineHelper::DelayInvoke([&] { realFiredAt = engine::Time::RealTime(); }, 3, true);
    CoroutineHelper::DelayInvoke([&] { gameFiredAt = engine::Time::GameTime(); }, 3, false);

    // 400 frames are about 6.7 s, well past the 3 s delay, so the limit is reached only if the
    // call does not come.
    ASSERT_TRUE(TickUntil([&] { return realFiredAt.has_value(); }, 400));
    // The wait ends in the first frame that is strictly past 3 s, so the result lies between 3 s
    // and one frame more; the 1e-6 allows for rounding.
    EXPECT_GT(*realFiredAt - realStart, 3.0);
    EXPECT_LE(*realFiredAt - realStart, 3.0 + Frame + 1e-6) << "fired later than the first frame past 3 s";

    Frames(300); // five more seconds, still frozen
    EXPECT_FALSE(gameFiredAt.has_value());

    engine.GetClock().SetTimeScale(1);
    // Game time did not move while frozen, so the full 3 s are still to be waited for from here.
    const double gameStart = engine::Time::GameTime();
    ASSERT_TRUE(TickUntil([&] { return gameFiredAt.has_value(); }, 400));
    EXPECT_GT(*gameFiredAt - gameStart, 3.0);
    EXPECT_LE(*gameFiredAt - gameStart, 3.0 + Frame + 1e-6);
}

TEST_F(CoroutineHelperTest, TwoHundredDelaysDrainTheGameTimePoolAndLeaveItFullToItsCap) {
    const auto& pool = CoroutineHelper::Pool_WaitForSeconds();
    // An upper bound and not an equality, as actions that threw in earlier tests may have kept
    // wait objects out of the static pool.
    EXPECT_LE(pool.QueueCount(), CoroutineHelper::DefaultPoolSize);
    const int64_t count = CoroutineHelper::CoroutineCount();
    int fired = 0;
    // More than the pool holds, so it runs dry and the remaining wait objects are made on the
    // spot.
    for (int i = 0; i < 200; ++i) {
        CoroutineHelper::DelayInvoke([&] { ++fired; }, 0.5f, false);
    }
    EXPECT_EQ(pool.QueueCount(), 0);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count + 200);

    // 20 frames are 0.33 s, short of the 0.5 s delay; 20 more make 0.67 s, past it.
    Frames(20);
    EXPECT_EQ(fired, 0);
    Frames(20);
    EXPECT_EQ(fired, 200);
    EXPECT_EQ(pool.QueueCount(), CoroutineHelper::DefaultPoolSize) << "the extra wait objects were dropped";
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count);
}

TEST_F(CoroutineHelperTest, WaitUntilAndWaitWhileRunOnceTheirConditionTurnsAndLetGoOfIt) {
    const int untilIdle = CoroutineHelper::Pool_WaitUntil().QueueCount();
    const int whileIdle = CoroutineHelper::Pool_WaitWhile().QueueCount();
    // Shared with the conditions by copy, so its use count shows at the end whether a wait object
    // still holds one of them.
    auto open = std::make_shared<bool>(false);
    int untilRan = 0;
    int whileRan = 0;
    CoroutineHelper::WaitUntil([open] { return *open; }, [&] { ++untilRan; });
    // Waits while the flag is not set, so one change of the flag releases both calls.
    CoroutineHelper::WaitWhile([open] { return !*open; }, [&] { ++whileRan; });
    // The wait object leaves its pool at the call, not at the first step of the routine.
    EXPECT_EQ(CoroutineHelper::Pool_WaitUntil().QueueCount(), untilIdle - 1);
    EXPECT_EQ(CoroutineHelper::Pool_WaitWhile().QueueCount(), whileIdle - 1);

    Frames(3);
    EXPECT_EQ(untilRan + whileRan, 0);
    *open = true;
    engine.Tick(Frame);
    // Further frames with the condition still true: the actions must not run a second time.
    Frames(2);
    EXPECT_EQ(untilRan, 1);
    EXPECT_EQ(whileRan, 1);
    EXPECT_EQ(CoroutineHelper::Pool_WaitUntil().QueueCount(), untilIdle);
    EXPECT_EQ(CoroutineHelper::Pool_WaitWhile().QueueCount(), whileIdle);
    // Going back to the pool has to clear the stored condition. Otherwise whatever it captured
    // would live on until the object was used again.
    EXPECT_EQ(open.use_count(), 1) << "an idle wait object still holds the caller's condition";
}

// A routine that ends by itself after two waits, with no action and no pooled wait object.
Routine TwoFrames() {
    co_await engine::routine::NextFrame{};
    co_await engine::routine::NextFrame{};
}

TEST_F(CoroutineHelperTest, CountRisesPerStartAndFallsOncePerEndOrStop) {
    // The base for all checks below, as the static count may not start at 0.
    const int64_t count = CoroutineHelper::CoroutineCount();
    bool delayedRan = false;
    const RoutineId delayed = CoroutineHelper::DelayInvoke([&] { delayedRan = true; }, 1, true);
    const RoutineId twoFrames = CoroutineHelper::StartCoroutine(TwoFrames());
    ASSERT_TRUE(delayed);
    ASSERT_TRUE(twoFrames);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count + 2);

    auto& debugger = scenes.CreateObject("Debug").AddComponent<CoroutineHelper_Debuger>();
    EXPECT_EQ(debugger.Text(), "Coroutine Count: " + std::to_string(count + 2) +
                                   "\nPool Total Size: " + std::to_string(CoroutineHelper::PoolTotalSize()));
    EXPECT_NE(scenes.CreateObject("Overlay").AddComponent("CoroutineHelper_Debuger"), nullptr)
        << "a scene file can place the overlay";

    CoroutineHelper::StopCoroutine(delayed);
    // A second stop of the same id must not lower the count again.
    CoroutineHelper::StopCoroutine(delayed);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count + 1);

    // Enough frames for TwoFrames to end by itself, which has to lower the count without a call to
    // StopCoroutine.
    Frames(3);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count);
    CoroutineHelper::StopCoroutine(twoFrames); // already ended
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count);
    // 70 frames are about 1.17 s, past the 1 s delay, so a stop that only lowered the count would
    // show here.
    Frames(70);
    EXPECT_FALSE(delayedRan);

    // A stop from inside the routine step uncounts at once, though the stop itself waits for the step.
    const RoutineId later = CoroutineHelper::DelayInvoke([&] { delayedRan = true; }, 5, true);
    std::optional<int64_t> countInsideStep;
    CoroutineHelper::DelayNextFrameInvoke([&] {
        CoroutineHelper::StopCoroutine(later);
        countInsideStep = CoroutineHelper::CoroutineCount();
    });
    engine.Tick(Frame);
    // Two routines were running, the 5 s delay and the one executing this action. The stopped one
    // is off the count already and the other still on it, which leaves count + 1.
    EXPECT_EQ(countInsideStep, count + 1);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count);
    // 400 frames are about 6.7 s, past the 5 s of the stopped delay.
    Frames(400);
    EXPECT_FALSE(delayedRan);
}

TEST_F(CoroutineHelperTest, AThrowingActionEndsItsRoutineWithoutReturningItsWaitObject) {
    engine::LogCapture log;
    const auto& pool = CoroutineHelper::Pool_WaitForSecondsRealtime();
    const int idle = pool.QueueCount();
    // With an idle object at hand the call takes one from the pool, which makes idle - 1 the
    // expected value below.
    ASSERT_GT(idle, 0);
    const int64_t count = CoroutineHelper::CoroutineCount();

    CoroutineHelper::DelayInvoke([] { throw std::runtime_error("toast failed"); }, 0, true);
    // The exception ends up in the log and does not leave Tick, so one failing action does not
    // stop the frame.
    engine.Tick(Frame);
    EXPECT_TRUE(log.Contains("toast failed"));
    // The step that returns the wait object comes after the action, so a throw skips it and the
    // pool stays one short. The count must fall all the same.
    EXPECT_EQ(pool.QueueCount(), idle - 1);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count) << "an ended routine still counts";

    bool ran = false;
    CoroutineHelper::DelayInvoke([&] { ran = true; }, 0, true);
    engine.Tick(Frame);
    EXPECT_TRUE(ran);
    // This call took an object and gave it back, so the pool is where it was before the call; the
    // lost object is not made up for.
    EXPECT_EQ(pool.QueueCount(), idle - 1);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count);
}

TEST_F(CoroutineHelperTest, TheRunnerAndItsRoutinesSurviveASceneLoad) {
    CoroutineRunner* runner = CoroutineRunner::Instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(CoroutineRunner::Instance(), runner);
    EXPECT_EQ(runner->GetObject().Name, "[CoroutineRunner]");
    // Turns false once the component is gone, so it can be tested after the load, when a plain
    // pointer might dangle.
    const engine::scene::Ref<CoroutineRunner> kept(runner);
    bool ran = false;
    CoroutineHelper::DelayInvoke([&] { ran = true; }, 0.5f, true);

    // The delay of 0.5 s is still waiting, so the load falls in the middle of the routine's life.
    ASSERT_TRUE(scenes.LoadSceneNow("Next"));
    engine.Tick(Frame);
    ASSERT_TRUE(kept);
    EXPECT_EQ(CoroutineRunner::Instance(), kept.Get());
    EXPECT_TRUE(TickUntil([&] { return ran; }, 60));
}

TEST_F(CoroutineHelperTest, DestroyingTheRunnerEndsItsRoutinesAndTheNextCallMakesANewOne) {
    const engine::scene::Ref<CoroutineRunner> first(CoroutineRunner::Instance());
    // Read after Instance, with the runner in place and before the delay starts.
    const int64_t count = CoroutineHelper::CoroutineCount();
    bool ran = false;
    CoroutineHelper::DelayInvoke([&] { ran = true; }, 0.5f, true);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count + 1);

    scenes.Destroy(first->GetObject());
    // One second, twice the delay, so a routine that had outlived its runner would have run its
    // action by now.
    Frames(60);
    EXPECT_FALSE(ran);
    EXPECT_EQ(CoroutineHelper::CoroutineCount(), count);

    CoroutineRunner* second = CoroutineRunner::Instance();
    ASSERT_NE(second, nullptr);
    // The reference stays empty and does not pass over to the new runner.
    EXPECT_FALSE(first);
    EXPECT_TRUE(second->GetObject().IsKeptAlive());
    // The new runner has to step routines as well, not merely exist.
    CoroutineHelper::DelayInvoke([&] { ran = true; }, 0, true);
    engine.Tick(Frame);
    EXPECT_TRUE(ran);
}

} // namespace
