/*
 * Runs coroutines on the engine's scheduler and checks in which frame each of them resumes, stops
 * or fails. The small routines write labelled frame numbers to the shared journal through Note,
 * and the tests compare the journal after a chosen number of ticks. A routine runs to its first
 * wait inside Start, so entries from frame 0 appear before any tick. Failures are read from the
 * captured log instead, since an exception in a routine does not reach the test.
 */
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "engine/scene/Reflect.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using engine::Time;
using engine::routine::NextFrame;
using engine::routine::Routine;
using engine::routine::RoutineId;
using engine::routine::Scheduler;
using engine::routine::WaitRealSeconds;
using engine::routine::WaitSeconds;
using engine::routine::WaitUntil;
using engine::routine::WaitWhile;
using engine::scene::Component;
using engine::scene::TypeBuilder;
using scene_test::Journal;
using scene_test::Note;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Read at the moment of the call, so a note shows the frame in which the routine really resumed.
std::string Frame() {
    return std::to_string(Time::FrameCount());
}

/// Notes "<label>@<frame>" once a frame, `count` times, then "<label>.done".
Routine Ticker(std::string label, int count) {
    // The label is taken by value so that it lives in the coroutine frame; a reference to the
    // caller's temporary would dangle after the first wait. With count 3 started in frame 0, the
    // notes fall in frames 0, 1 and 2, and done in frame 3.
    for (int i = 0; i < count; ++i) {
        Note(label + "@" + Frame());
        co_await NextFrame{};
    }
    Note(label + ".done@" + Frame());
}

Routine Sleeper(std::string label, double seconds, bool real) {
    if (real) {
        co_await WaitRealSeconds{seconds};
    } else {
        co_await WaitSeconds{seconds};
    }
    Note(label + "@" + Frame());
}

// The flag is read through the pointer at each check, so it must outlive the wait. The test
// changes it from outside while the routine is suspended.
Routine Waiter(std::string label, const bool* flag, bool until) {
    if (until) {
        co_await WaitUntil{[flag] { return *flag; }};
    } else {
        co_await WaitWhile{[flag] { return *flag; }};
    }
    Note(label + "@" + Frame());
}

// Finishes without ever waiting, which tests that awaiting a routine costs no frame by itself.
Routine Innermost() {
    Note("innermost@" + Frame());
    co_return;
}

Routine Inner() {
    Note("inner.begin@" + Frame());
    co_await NextFrame{};
    co_await Innermost();
    Note("inner.middle@" + Frame());
    co_await NextFrame{};
    Note("inner.end@" + Frame());
}

Routine Outer() {
    Note("outer.begin@" + Frame());
    co_await Inner();
    Note("outer.end@" + Frame());
}

// With framesBefore 0 it throws during its first step, inside Start; with 2 it throws in the
// second frame after the start. The co_await in the loop makes it a coroutine even when the loop
// body is never entered.
Routine Thrower(int framesBefore) {
    for (int i = 0; i < framesBefore; ++i) {
        co_await NextFrame{};
    }
    throw std::runtime_error("boom at " + Frame());
}

// The awaited routine throws after one frame, so the note must never be written.
Routine OuterOfThrower() {
    co_await Thrower(1);
    Note("outer went on");
}

/// Hosts routines; can be made to destroy itself in Update and then try to start one.
class RoutineHost : public Component {
public:
    bool DestroyThenStart = false;
    void Update() override {
        if (DestroyThenStart) {
            // The code goes on using this component after Destroy, so it relies on the object
            // staying alive until Update returns.
            GetObject().GetManager().Destroy(*this);
            // Building the Ticker runs none of its body; only a successful start would write its
            // first note. A refused start therefore leaves no "after-destroy" entry in the
            // journal.
            Note(StartRoutine(Ticker("after-destroy", 3)) ? "started" : "refused");
        }
    }
    static void Reflect(TypeBuilder<RoutineHost>&) {}
};

ENGINE_REFLECT(RoutineHost);

class Routines : public scene_test::SceneTestContext {
protected:
    Scheduler& Sched() { return Engine().Routines(); }
};

TEST_F(Routines, NextFrameResumesInTheFollowingFrameWhereverTheRoutineStarted) {
    const RoutineId id = Sched().Start(Ticker("a", 3));
    EXPECT_TRUE(Sched().IsRunning(id));
    EXPECT_THAT(Journal(), ElementsAre("a@0")) << "a routine runs to its first wait at once";
    // After two ticks the routine has written its third note but still waits to write done, so it
    // counts as running.
    Tick(2);
    EXPECT_TRUE(Sched().IsRunning(id));
    Tick();
    EXPECT_THAT(Journal(), ElementsAre("a@0", "a@1", "a@2", "a.done@3"));
    EXPECT_FALSE(Sched().IsRunning(id));
    EXPECT_EQ(Sched().Count(), 0u);
}

TEST_F(Routines, WaitSecondsFollowsGameTimeAndFreezesAtScaleZeroWhileRealSecondsGoOn) {
    Sched().Start(Sleeper("game", 0.5, false));
    Sched().Start(Sleeper("real", 0.5, true));
    // Both sleepers have 0.4 of their 0.5 seconds behind them here, one step short.
    Tick(4, 0.1f);
    EXPECT_THAT(Journal(), IsEmpty());

    Time::SetTimeScale(0.0f);
    // Real time reaches 0.5 in frame 5, while game time stands at 0.4 through frame 7.
    Tick(3, 0.1f);
    EXPECT_THAT(Journal(), ElementsAre("real@5"));

    Time::SetTimeScale(1.0f);
    // The 0.4 seconds gathered before the freeze are kept, so one step of 0.1 completes the wait
    // in frame 8.
    Tick(1, 0.1f);
    EXPECT_THAT(Journal(), ElementsAre("real@5", "game@8"));
}

TEST_F(Routines, WaitSecondsOfZeroStillWaitsForTheNextFrame) {
    Sched().Start(Sleeper("zero", 0.0, false));
    // Even a wait that is already over suspends the routine, so Start returns before the note.
    EXPECT_THAT(Journal(), IsEmpty());
    Tick();
    EXPECT_THAT(Journal(), ElementsAre("zero@1"));
}

TEST_F(Routines, WaitUntilAndWaitWhileResumeInTheFirstFrameTheConditionAllows) {
    bool flag = false;
    Sched().Start(Waiter("until", &flag, true));
    Sched().Start(Waiter("while", &flag, false));
    Tick(2);
    // The flag is false from the start, so WaitWhile could go on at once, yet it resumes only in
    // frame 1.
    EXPECT_THAT(Journal(), ElementsAre("while@1"));
    flag = true;
    Tick();
    EXPECT_THAT(Journal(), ElementsAre("while@1", "until@3"));
}

TEST_F(Routines, AnAwaitedRoutineRunsToCompletionBeforeTheOuterGoesOn) {
    const RoutineId id = Sched().Start(Outer());
    Tick(3);
    // Innermost begins and ends in frame 1, and Inner goes on in that same frame. Likewise Outer
    // finishes in frame 2, directly after Inner ends.
    EXPECT_THAT(Journal(), ElementsAre("outer.begin@0", "inner.begin@0", "innermost@1", "inner.middle@1",
                                       "inner.end@2", "outer.end@2"));
    EXPECT_FALSE(Sched().IsRunning(id));
}

TEST_F(Routines, ARoutineStopsWithItsHostComponentOrObject) {
    engine::scene::Object& a = Scenes().CreateObject("A");
    engine::scene::Object& b = Scenes().CreateObject("B");
    RoutineHost& hostA = a.AddComponent<RoutineHost>();
    RoutineHost& hostB = b.AddComponent<RoutineHost>();
    const RoutineId onA = hostA.StartRoutine(Ticker("a", 10));
    const RoutineId onB = hostB.StartRoutine(Ticker("b", 10));
    const RoutineId free = Sched().Start(Ticker("free", 10));
    Tick();

    // One host is destroyed as a component and the other through its object; both ways must end
    // the routine.
    Scenes().Destroy(hostA);
    Scenes().Destroy(b);
    // Clearing drops the notes of frames 0 and 1, so any later entry of "a" or "b" would show a
    // routine that outlived its host.
    Journal().clear();
    Tick(2);
    EXPECT_THAT(Journal(), ElementsAre("free@2", "free@3"));
    EXPECT_FALSE(Sched().IsRunning(onA));
    EXPECT_FALSE(Sched().IsRunning(onB));
    EXPECT_TRUE(Sched().IsRunning(free));
}

TEST_F(Routines, StopEndsARoutineAlsoFromInsideItsOwnStep) {
    RoutineHost& host = Scenes().CreateObject("Host").AddComponent<RoutineHost>();
    const RoutineId first = host.StartRoutine(Ticker("first", 10));
    const RoutineId second = host.StartRoutine(Ticker("second", 10));
    host.StopRoutine(first);
    EXPECT_FALSE(Sched().IsRunning(first));
    EXPECT_TRUE(Sched().IsRunning(second));
    host.StopAllRoutines();
    EXPECT_EQ(Sched().Count(), 0u);

    // Static storage lets the lambda use the id without a capture. Captures would live in the
    // temporary lambda object, which is gone by the time the routine resumes.
    static RoutineId self;
    self = Sched().Start([]() -> Routine {
        // This wait lets Start return and fill in self before the next line reads it.
        co_await NextFrame{};
        // Stop does not cut the running step short: the note after it is still written, and the
        // routine ends at its next wait.
        Scheduler::Current()->Stop(self);
        Note("stopped myself");
        co_await NextFrame{};
        Note("never");
    }());
    Tick(3);
    EXPECT_THAT(Journal(), ElementsAre("first@0", "second@0", "stopped myself"));
    EXPECT_FALSE(Sched().IsRunning(self));
}

TEST_F(Routines, AThrowingRoutineIsLoggedAndEndsWhileTheOthersGoOn) {
    const RoutineId atOnce = Sched().Start(Thrower(0));
    const RoutineId later = Sched().Start(Thrower(2));
    const RoutineId outer = Sched().Start(OuterOfThrower());
    const RoutineId other = Sched().Start(Ticker("other", 5));
    // The exception was caught inside Start, which still returned an id, now of a finished
    // routine.
    EXPECT_FALSE(Sched().IsRunning(atOnce));
    Tick(3);
    // Outer adds no line of its own: the failure of the routine it awaits is logged once, in frame
    // 1.
    EXPECT_THAT(Log.Lines(), ElementsAre("A routine failed: boom at 0", "A routine failed: boom at 1",
                                         "A routine failed: boom at 2"));
    EXPECT_FALSE(Sched().IsRunning(later));
    EXPECT_FALSE(Sched().IsRunning(outer));
    EXPECT_THAT(scene_test::JournalOf("outer"), IsEmpty()) << "the outer routine ends with the awaited one";
    EXPECT_TRUE(Sched().IsRunning(other));
    EXPECT_THAT(scene_test::JournalOf("other"), ElementsAre("other@0", "other@1", "other@2", "other@3"));
}

TEST_F(Routines, AWaitConditionThatThrowsIsLoggedAndEndsTheRoutine) {
    const RoutineId id = Sched().Start([]() -> Routine {
        // The condition is called by the scheduler, not by the routine's body, so its failure has
        // its own log text and the body is never resumed.
        co_await WaitUntil{[]() -> bool { throw std::runtime_error("no answer"); }};
        Note("resumed");
    }());
    Tick();
    EXPECT_THAT(Log.Lines(), ElementsAre("A routine's wait condition failed: no answer"));
    EXPECT_FALSE(Sched().IsRunning(id));
    EXPECT_THAT(Journal(), IsEmpty());
}

TEST_F(Routines, ADestroyedComponentStartsNoRoutine) {
    Scenes().CreateObject("Host").AddComponent<RoutineHost>().DestroyThenStart = true;
    Tick(3);
    // A single entry after three ticks also shows that Update is not called again on the destroyed
    // host.
    EXPECT_THAT(Journal(), ElementsAre("refused"));
    EXPECT_EQ(Sched().Count(), 0u);
}

} // namespace
