/*
 * Drives engine::Clock through sequences of frames and checks how many fixed steps each frame
 * yields and how game time, real time and the frame count move. Each frame is one BeginFrame with
 * a delta followed by TakeFixedSteps, which hands out the whole steps that are due. The expected
 * counts rest on a step of 0.02 s.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Clock;

/// Runs `frames` frames of `delta` seconds and returns the fixed steps of each.
std::vector<int> RunFrames(Clock& clock, int frames, float delta) {
    std::vector<int> steps;
    for (int i = 0; i < frames; ++i) {
        clock.BeginFrame(delta);
        steps.push_back(clock.TakeFixedSteps());
    }
    return steps;
}

// With the default count, a start at 0 makes the bound SIZE_MAX, so the end of the vector stops
// the loop.
int Sum(const std::vector<int>& steps, size_t from = 0, size_t count = SIZE_MAX) {
    int total = 0;
    for (size_t i = from; i < steps.size() && i < from + count; ++i) {
        total += steps[i];
    }
    return total;
}

TEST(Clock, SixtyHertzFramesGiveFiveFixedStepsInEverySixFrames) {
    Clock clock;
    const std::vector<int> steps = RunFrames(clock, 600, 1.0f / 60.0f);
    // 600 frames of 1/60 s are 10 s, and 10 / 0.02 is 500 steps.
    EXPECT_EQ(Sum(steps), 500);
    for (size_t window = 0; window + 6 <= steps.size(); window += 6) {
        // Six frames are 0.1 s, which ends right on a step boundary, so a step lost or delayed by
        // rounding would show as 4 here.
        ASSERT_EQ(Sum(steps, window, 6), 5) << "frames " << window << " to " << window + 5;
    }
    EXPECT_NEAR(clock.GameTime(), 10.0, 1e-3);
    EXPECT_EQ(clock.FrameCount(), 600);
}

TEST(Clock, TimeScaleZeroFreezesGameTimeAndTakesNoStepsWhileRealTimeGoesOn) {
    Clock clock;
    RunFrames(clock, 10, 1.0f / 60.0f);
    const double gameTime = clock.GameTime();
    clock.SetTimeScale(0.0f);
    EXPECT_EQ(Sum(RunFrames(clock, 120, 1.0f / 60.0f)), 0);
    EXPECT_EQ(clock.GameTime(), gameTime);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_NEAR(clock.RealTime(), 130.0 / 60.0, 1e-4);

    clock.SetTimeScale(-3.0f);
    EXPECT_EQ(clock.TimeScale(), 0.0f) << "a negative scale freezes";
    clock.SetTimeScale(2.0f);
    // One real second at scale 2 is two game seconds, hence 100 steps.
    EXPECT_EQ(Sum(RunFrames(clock, 60, 1.0f / 60.0f)), 100) << "twice the steps at twice the speed";
}

TEST(Clock, ALongHitchRunsAtMostAThirdOfASecondOfStepsAndDropsTheRest) {
    for (const float hitch : {0.5f, 5.0f, 1.0e9f}) {
        SCOPED_TRACE(hitch);
        Clock clock;
        RunFrames(clock, 3, 1.0f / 60.0f);
        clock.BeginFrame(hitch);
        const int steps = clock.TakeFixedSteps();
        EXPECT_GT(steps, 0);
        EXPECT_LE(steps * clock.FixedStep(), Clock::MaxStepTimePerFrame + 1e-6f);
        // 16 steps are 0.32 s; a 17th would reach 0.34 s and pass a third of a second.
        EXPECT_EQ(steps, 16);
        // If the excess were kept instead of dropped, these frames would run more than their 0.1 s
        // of steps.
        EXPECT_EQ(Sum(RunFrames(clock, 6, 1.0f / 60.0f)), 5) << "then the usual pace again";
    }
}

TEST(Clock, ADeltaThatIsNegativeInfiniteOrNotANumberAddsNoTime) {
    Clock clock;
    RunFrames(clock, 1, 0.1f);
    for (const float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        clock.BeginFrame(bad);
        EXPECT_EQ(clock.TakeFixedSteps(), 0);
        EXPECT_EQ(clock.DeltaTime(), 0.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(clock.GameTime()), 0.1f);
        EXPECT_FLOAT_EQ(static_cast<float>(clock.RealTime()), 0.1f);
    }
    EXPECT_EQ(clock.FrameCount(), 4) << "they still count as frames";
}

TEST(Clock, DeltaTimeInsideAFixedStepIsTheStep) {
    Clock clock;
    clock.BeginFrame(0.05f);
    clock.SetInFixedStep(true);
    EXPECT_EQ(clock.DeltaTime(), Clock::DefaultFixedStep);
    clock.SetInFixedStep(false);
    EXPECT_EQ(clock.DeltaTime(), 0.05f);
}

} // namespace
