// Heap allocations in steady frames of the stress yard, counted by the benchmarks' replacement of
// the global allocation functions (bench/common/AllocationHook), which this test program links
// instead of the unit tests' plain allocator.

#include "bench/common/AllocationHook.h"
#include "bench/frame/SandboxRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using frame_bench::SandboxRun;

/// The allocations made by `frames` frames of `run`, each listed with its stack in the failure
/// message.
std::string AllocationsIn(SandboxRun& run, int frames, size_t& count) {
    const size_t before = bench::AllocationCount();
    bench::StartRecordingSites();
    run.Frames(frames);
    bench::StopRecordingSites();
    count = bench::AllocationCount() - before;
    std::string where;
    size_t recorded = 0;
    for (const bench::AllocationSite& site : bench::RecordedSites(100000)) {
        recorded += site.Count;
        where += "\n" + std::to_string(site.Count) + " from:";
        for (size_t i = 0; i < site.Frames.size() && i < 8; ++i) {
            where += "\n    " + site.Frames[i];
        }
    }
    if (recorded < count) {
        where += "\n" + std::to_string(count - recorded) + " more, their stacks not recorded";
    }
    return where;
}

std::unique_ptr<SandboxRun> SettledStressYard() {
    SandboxRun::Options options;
    options.Assets = std::string(GG_SOURCE_DIR) + "/assets";
    options.Stress = true;
    options.SettleFrames = 300; // physics running: the pile comes to rest
    auto run = std::make_unique<SandboxRun>(options);
    run->StartGame();
    run->Frames(2);
    return run;
}

TEST(SteadyStressFrame, IdleHoldAndPullStartFramesAllocateNothing) {
    std::unique_ptr<SandboxRun> run = SettledStressYard();
    size_t count = 0;

    // Nobody touches the screen.
    std::string where = AllocationsIn(*run, 30, count);
    EXPECT_EQ(count, 0u) << "idle frames allocated:" << where;

    // The press: the gun starts pulling, coins slide to the player and their pickup effects are
    // taken from the pools, springs are hung on what the gun catches.
    run->PointerDown();
    where = AllocationsIn(*run, 15, count);
    EXPECT_EQ(count, 0u) << "pull-start frames allocated:" << where;

    // Held for a while.
    where = AllocationsIn(*run, 60, count);
    EXPECT_EQ(count, 0u) << "hold frames allocated:" << where;
    run->PointerUp();
}

} // namespace
