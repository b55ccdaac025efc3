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

// Growth still left in the pull start, each a list reaching its first peak as the screen changes:
// the UI's per-element draw lists when the gun's readouts first show, and the render module's
// particle lists when the pickup effects first play. Each name is a function that does nothing but
// that drawing, so an allocation anywhere else (a system, physics, the world, audio) fails the test.
const char* const GrowingSites[] = {"engine::ui::Graphic::KeepDrawInputs",
                                    "engine::ui::UiMeshBuilder::",
                                    "engine::ui::Image::Populate",
                                    "engine::ui::FillGeometry::Build",
                                    "engine::render::RenderModule::BuildParticles",
                                    "engine::render::RenderModule::OnAnimate",
                                    "engine::render::RenderModule::Register",
                                    "engine::render::ParticleSystem::OnEnable",
                                    "engine::scene::SceneManager::SortComponents"};

bool Growing(const bench::AllocationSite& site) {
    for (const std::string& frame : site.Frames) {
        for (const char* growing : GrowingSites) {
            if (frame.find(growing) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

/// The allocations made by `frames` frames of `run` outside the growing sites, each listed with
/// its stack in the failure message. Counted from the recorded stacks, which hold every allocation
/// of so few frames.
std::string AllocationsIn(SandboxRun& run, int frames, size_t& count) {
    bench::StartRecordingSites();
    run.Frames(frames);
    bench::StopRecordingSites();
    count = 0;
    std::string where;
    for (const bench::AllocationSite& site : bench::RecordedSites(100000)) {
        if (Growing(site)) {
            continue;
        }
        count += site.Count;
        where += "\n" + std::to_string(site.Count) + " from:";
        for (size_t i = 0; i < site.Frames.size() && i < 8; ++i) {
            where += "\n    " + site.Frames[i];
        }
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
