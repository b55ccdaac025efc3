// The headless simulator's own speed: how many times faster than real time it plays the game,
// timed in-process from the first frame on (the level load is left out and reported apart).
//
//   build/release/bench_sim --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   taskset -c 8 build/release/bench_sim --assets=assets --scenarios=bench/sim
//   build/release/bench_sim --sites    (where the frames of each scenario allocate, with call stacks,
//                                       and how many rigidbodies stay awake)
//
// Cases, each a scenario file of bench/sim (they run under CTest as well, so they keep doing what
// they say): a minute of sandbox play with the gun pulling and firing every 2 s, and a minute of the
// sandbox in play with nobody touching the screen. Counters: us_per_frame (after load), x_realtime
// (game seconds per wall second), cpu_us_per_frame (the thread's processor time: steadier on a
// busy machine), late_cpu_us_per_frame (the same over the second half of the frames: the idle
// minute's first seconds are the yard settling, since physics starts with play), load_ms,
// allocs_per_frame.

#include "apps/gravitygun-sim/Scenario.h"
#include "apps/gravitygun-sim/Simulator.h"
#include "bench/common/AllocationHook.h"
#include "bench/common/ConsoleReport.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/Prefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path g_assets = "assets";
std::filesystem::path g_scenarios = "bench/sim";

using Clock = std::chrono::steady_clock;

/// Processor time of this thread: on a shared machine it leaves out the time other programs
/// held the core, which the wall clock counts.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Timed {
    double LoadSeconds = 0.0;
    double FrameSeconds = 0.0;
    double FrameCpuSeconds = 0.0; // this thread's processor time over the frames
    double LateCpuSeconds = 0.0;  // the same over the second half of the frames
    size_t Allocations = 0;
    int Frames = 0;
    int64_t AwakeBodyFrames = 0; // awake rigidbodies summed over the frames
};

/// One run of a scenario as Simulator::Run plays it (seed, first scene, each step before its frame,
/// then the frame), with the frames timed apart from the load. Expectations are the test's part.
/// With recordSites, the frames' allocations (not the load's) keep their call stacks.
Timed Play(const sim::Scenario& scenario, bool recordSites = false, bool countAwake = false) {
    // Each run starts from a fresh install, as the command line does: money from the last run
    // would change what the level loads.
    engine::prefs::Prefs::Close();
    std::ostringstream quiet;
    sim::Simulator simulator({.Assets = g_assets, .Trace = false, .Out = &quiet});
    Timed timed;
    const Clock::time_point start = Clock::now();
    engine::Random::Seed(scenario.Seed);
    if (!simulator.GetEngine().Scenes().LoadSceneNow(scenario.Scene)) {
        throw std::runtime_error(scenario.File + ": the scene did not load");
    }
    const Clock::time_point loaded = Clock::now();
    const double cpuLoaded = ThreadCpuSeconds();
    const engine::physics::PhysicsWorld* physics =
        countAwake ? simulator.GetEngine().GetModule<engine::physics::PhysicsWorld>() : nullptr;
    const size_t allocationsBefore = bench::AllocationCount();
    if (recordSites) {
        bench::StartRecordingSites();
    }
    const int lateFrom = scenario.Frames / 2 + 1;
    double cpuLate = cpuLoaded;
    for (int frame = 1; frame <= scenario.Frames; ++frame) {
        if (frame == lateFrom) {
            cpuLate = ThreadCpuSeconds();
        }
        for (const sim::Scenario::Entry& step : scenario.Steps) {
            std::string error;
            if (step.Frame == frame && !simulator.Apply(step.Body, error)) {
                throw std::runtime_error(scenario.File + ": step " + step.Pointer + ": " + error);
            }
        }
        simulator.Tick(scenario.FrameTime);
        if (physics) {
            timed.AwakeBodyFrames += physics->AwakeBodyCount();
        }
    }
    const Clock::time_point end = Clock::now();
    const double cpuEnd = ThreadCpuSeconds();
    timed.FrameCpuSeconds = cpuEnd - cpuLoaded;
    timed.LateCpuSeconds = cpuEnd - cpuLate;
    if (recordSites) {
        bench::StopRecordingSites();
    }
    timed.Allocations = bench::AllocationCount() - allocationsBefore;
    timed.LoadSeconds = std::chrono::duration<double>(loaded - start).count();
    timed.FrameSeconds = std::chrono::duration<double>(end - loaded).count();
    timed.Frames = scenario.Frames;
    return timed;
}

void BM_Scenario(benchmark::State& state, const char* file) {
    sim::Scenario scenario;
    try {
        scenario = sim::Scenario::Load((g_scenarios / file).string());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    double load = 0.0;
    double frames = 0.0;
    double cpuFrames = 0.0;
    double cpuLate = 0.0;
    int64_t lateFrames = 0;
    size_t allocations = 0;
    int64_t frameCount = 0;
    for (auto _ : state) {
        Timed timed;
        try {
            timed = Play(scenario);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            return;
        }
        state.SetIterationTime(timed.FrameSeconds);
        load += timed.LoadSeconds;
        frames += timed.FrameSeconds;
        cpuFrames += timed.FrameCpuSeconds;
        cpuLate += timed.LateCpuSeconds;
        lateFrames += timed.Frames - timed.Frames / 2;
        allocations += timed.Allocations;
        frameCount += timed.Frames;
    }
    const double runs = static_cast<double>(state.iterations());
    const double gameSeconds = static_cast<double>(frameCount) * scenario.FrameTime;
    state.counters["us_per_frame"] = frames * 1e6 / static_cast<double>(frameCount);
    state.counters["x_realtime"] = gameSeconds / frames;
    state.counters["cpu_us_per_frame"] = cpuFrames * 1e6 / static_cast<double>(frameCount);
    state.counters["late_cpu_us_per_frame"] = cpuLate * 1e6 / static_cast<double>(std::max<int64_t>(1, lateFrames));
    state.counters["load_ms"] = load * 1e3 / runs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frameCount);
}

BENCHMARK_CAPTURE(BM_Scenario, SandboxPullFire, "sandbox_pull_fire.scenario.json")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Scenario, SandboxIdle, "sandbox_idle.scenario.json")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

/// Where each scenario's frames allocate, most frequent call stacks first.
int PrintSites() {
    for (const char* file : {"sandbox_pull_fire.scenario.json", "sandbox_idle.scenario.json"}) {
        const sim::Scenario scenario = sim::Scenario::Load((g_scenarios / file).string());
        const Timed timed = Play(scenario, true);
        const Timed awake = Play(scenario, false, true);
        std::printf("\n%s: %.2f allocations per frame over %d frames; %.1f rigidbodies awake per frame\n", file,
                    static_cast<double>(timed.Allocations) / timed.Frames, timed.Frames,
                    static_cast<double>(awake.AwakeBodyFrames) / awake.Frames);
        for (const bench::AllocationSite& site : bench::RecordedSites(12)) {
            std::printf("  %.2f per frame:\n", static_cast<double>(site.Count) / timed.Frames);
            for (size_t i = 0; i < site.Frames.size() && i < 8; ++i) {
                std::printf("      %s\n", site.Frames[i].c_str());
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    bool sites = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sites") == 0) {
            sites = true;
        } else if (std::strncmp(argv[i], "--assets=", 9) == 0) {
            g_assets = argv[i] + 9;
        } else if (std::strncmp(argv[i], "--scenarios=", 12) == 0) {
            g_scenarios = argv[i] + 12;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (sites) {
        return PrintSites();
    }
    return bench::RunBenchmarks(static_cast<int>(rest.size()), rest.data());
}
