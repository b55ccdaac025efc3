// One whole frame of the game on the sandbox level: input, physics steps, the 62 game systems and
// the one-frame removals, behaviours, routines, animation, tweens and the frame build of the
// renderer (the null backend, so no GL), as engine::Engine::Tick runs it at 1/60 s.
//
//   build/release/bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   build/release/bench_frame --sites      (where steady-state and pull-start frames allocate, with call stacks)
//   build/release/bench_frame --sites=chase   (the same for 300 frames of the chase, the fight included)
//   build/release/bench_frame --awake      (which bodies of the settled stress yard are still awake;
//                                           --awake=sandbox: of the sandbox as authored, in play)
//   build/release/bench_frame --chase-frames=600   (the chase case set up, then 600 frames: for perf -D)
//   bench/frame/report.py frame.json       (medians, per-frame figures from a --benchmark_out file)
//
// Cases: the sandbox as authored, and a stress copy with 1,000 more loose bodies and 500 coins
// added at run time, and that yard with 100 melee enemies let in through the south wall once it
// rests, running at the player and fighting while the gun pulls ("Chase"; standing and standing_end
// count the enemies alive when timing starts and ends). "Idle" frames
// run in play with nobody touching the screen; "Hold" frames run
// with the finger held for two seconds already (the gun holding its load on springs, still
// searching); "Pull" times the first 15 frames after the press in a fresh stress yard, while every
// coin slides to the player; "Spawn" times the 1,500 run-time Instantiate calls that make the
// stress yard. The stress yard settles for 480 frames with physics running before play starts, so
// timed frames begin from a resting pile (the awake counter says how many bodies were still
// moving). Counters: frame_us (median frame), allocs (heap allocations per
// frame), pipeline_us (the game pipeline's share, from its profiler). After the benchmarks the
// program prints the per-system times of each case, slowest first.

#include "bench/common/AllocationHook.h"
#include "bench/common/SystemTimes.h"
#include "bench/common/ConsoleReport.h"
#include "bench/frame/SandboxRun.h"
#include "engine/core/Time.h"
#include "engine/ecs/Systems.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/render/RenderModule.h"
#include "game/enemies/Enemy.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using frame_bench::SandboxRun;

std::filesystem::path g_assets = "assets";

struct CaseReport {
    std::vector<engine::ecs::SystemTiming> Systems;
    uint64_t Frames = 0;
    double FrameMedianUs = 0.0;
    double AllocsPerFrame = 0.0;
    int Bodies = 0;
    int Coins = 0;
    std::vector<std::string> Log;
};
std::map<std::string, CaseReport> g_reports;

double Median(std::vector<int64_t> samples) {
    if (samples.empty()) {
        return 0.0;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2] / 1000.0;
}

/// Enemies still standing (their agents on): the dead ones lie as ragdolls.
int LivingEnemies(SandboxRun& run) {
    int alive = 0;
    for (const Enemy* enemy : run.GetEngine().Scenes().FindObjectsOfType<Enemy>()) {
        const engine::nav::NavMeshAgent* agent = enemy->NavMeshAgent.Get();
        alive += agent && agent->IsActiveAndEnabled() ? 1 : 0;
    }
    return alive;
}

int64_t RenderBuildNs(SandboxRun& run) {
    auto* render = run.GetEngine().GetModule<engine::render::RenderModule>();
    return render ? render->Stats().BuildNs : 0;
}

int64_t PipelineNs(engine::ecs::Systems* systems) {
    int64_t total = 0;
    if (systems) {
        for (const auto& timing : systems->Timings()) {
            total += timing.LastNs;
        }
    }
    return total;
}

// Frames the stress yard runs, physics on, before play starts: long enough for the pile to sleep
// (bench_frame --awake shows it asleep by then).
constexpr int StressSettle = 480;

std::unique_ptr<SandboxRun> MakeRun(bool stress, int settle, int enemies = 0) {
    SandboxRun::Options options;
    options.Assets = g_assets;
    options.Stress = stress;
    options.SettleFrames = settle;
    options.StressEnemies = enemies;
    return std::make_unique<SandboxRun>(options);
}

void Keep(const std::string& name, SandboxRun& run, uint64_t frames, double medianUs, double allocs) {
    CaseReport& report = g_reports[name];
    if (engine::ecs::Systems* systems = run.Pipeline()) {
        report.Systems = systems->Timings();
    }
    report.Frames = frames;
    report.FrameMedianUs = medianUs;
    report.AllocsPerFrame = allocs;
    report.Bodies = run.AddedBodies();
    report.Coins = run.AddedCoins();
    report.Log = run.LogLines();
}

/// A run past the start button and settled for `settle` frames, the pointer held when `hold`.
std::unique_ptr<SandboxRun> SettledRun(bool stress, bool hold, int settle, int enemies = 0) {
    std::unique_ptr<SandboxRun> run = MakeRun(stress, stress ? StressSettle : 120, enemies);
    run->StartGame();
    run->Frames(2);
    if (hold) {
        run->PointerDown();
    }
    run->Frames(settle);
    return run;
}

/// Steady-state frames: the run is set up once, then every iteration is one timed frame.
void SteadyFrames(benchmark::State& state, const char* name, bool stress, bool hold, int enemies = 0) {
    std::unique_ptr<SandboxRun> run = SettledRun(stress, hold, hold ? 120 : 60, enemies);
    if (engine::ecs::Systems* systems = run->Pipeline()) {
        systems->ResetTimings();
    }
    const auto* world = run->GetEngine().GetModule<engine::physics::PhysicsWorld>();
    const int awake = world ? world->AwakeBodyCount() : 0;
    const int standing = enemies > 0 ? LivingEnemies(*run) : 0;
    std::vector<int64_t> samples;
    samples.reserve(1 << 16);
    std::vector<int64_t> cpuSamples;
    cpuSamples.reserve(1 << 16);
    int64_t pipeline = 0;
    int64_t render = 0;
    const size_t allocsBefore = bench::AllocationCount();
    for (auto _ : state) {
        const int64_t ns = run->Frame();
        state.SetIterationTime(ns * 1e-9);
        pipeline += PipelineNs(run->Pipeline());
        render += RenderBuildNs(*run);
        if (samples.size() < samples.capacity()) {
            samples.push_back(ns);
            cpuSamples.push_back(run->LastFrameCpuNs());
        }
    }
    const double frames = static_cast<double>(state.iterations());
    const double allocs = (bench::AllocationCount() - allocsBefore) / frames;
    const double median = Median(samples);
    state.counters["frame_us"] = median;
    state.counters["cpu_frame_us"] = Median(cpuSamples); // steadier than the wall on a busy machine
    state.counters["allocs"] = allocs;
    state.counters["pipeline_us"] = pipeline / frames / 1000.0;
    state.counters["render_us"] = render / frames / 1000.0;
    if (const auto* physics = run->GetEngine().GetModule<engine::physics::PhysicsWorld>()) {
        state.counters["touching"] = static_cast<double>(physics->TouchingPairCount());
    }
    state.counters["awake"] = awake;
    state.counters["bodies"] = run->AddedBodies();
    state.counters["coins"] = run->AddedCoins();
    if (enemies > 0) {
        state.counters["enemies"] = run->AddedEnemies();
        state.counters["standing"] = standing;             // alive when timing starts
        state.counters["standing_end"] = LivingEnemies(*run); // and when it ends
    }
    Keep(name, *run, state.iterations(), median, allocs);
    if (hold) {
        run->PointerUp();
        run->Frames(2);
    }
}

void BM_Sandbox_Idle(benchmark::State& state) { SteadyFrames(state, "Sandbox_Idle", false, false); }
void BM_Sandbox_Hold(benchmark::State& state) { SteadyFrames(state, "Sandbox_Hold", false, true); }
void BM_Stress_Idle(benchmark::State& state) { SteadyFrames(state, "Stress_Idle", true, false); }
void BM_Stress_Hold(benchmark::State& state) { SteadyFrames(state, "Stress_Hold", true, true); }
/// The stress yard with 100 melee enemies on a navmesh laid at run time, all of them alerted and
/// running in from beyond the south wall at the player while the gun pulls: timing starts two
/// seconds after they set off and runs through their arrival and the fight.
void BM_Stress_Chase(benchmark::State& state) { SteadyFrames(state, "Stress_Chase", true, true, 100); }
constexpr int ChaseFrames = 600;

/// The first frames of a press in a fresh stress yard: bodies start being grabbed and every coin
/// slides towards the player. Each iteration builds its yard untimed and times PullFrames frames.
constexpr int PullFrames = 15;
void BM_Stress_Pull(benchmark::State& state) {
    std::vector<int64_t> samples;
    std::vector<int64_t> firsts;
    int64_t pipeline = 0;
    int64_t render = 0;
    size_t allocs = 0;
    size_t worst = 0;
    int awake = 0;
    std::unique_ptr<SandboxRun> run;
    for (auto _ : state) {
        state.PauseTiming();
        run.reset();
        run = MakeRun(true, StressSettle);
        run->StartGame();
        run->Frames(2);
        if (engine::ecs::Systems* systems = run->Pipeline()) {
            systems->ResetTimings();
        }
        if (const auto* world = run->GetEngine().GetModule<engine::physics::PhysicsWorld>()) {
            awake = world->AwakeBodyCount();
        }
        run->PointerDown();
        state.ResumeTiming();
        int64_t total = 0;
        for (int i = 0; i < PullFrames; ++i) {
            const size_t before = bench::AllocationCount();
            const int64_t ns = run->Frame();
            const size_t made = bench::AllocationCount() - before;
            allocs += made;
            worst = std::max(worst, made);
            total += ns;
            samples.push_back(ns);
            if (i == 0) {
                firsts.push_back(ns);
            }
            pipeline += PipelineNs(run->Pipeline());
            render += RenderBuildNs(*run);
        }
        state.SetIterationTime(total * 1e-9);
    }
    const double frames = static_cast<double>(state.iterations()) * PullFrames;
    const double median = Median(samples);
    state.counters["frame_us"] = median;
    state.counters["first_us"] = Median(firsts); // the frame of the press itself
    state.counters["allocs"] = allocs / frames;
    state.counters["allocs_max"] = static_cast<double>(worst); // the most any one frame made
    state.counters["awake"] = awake;
    state.counters["pipeline_us"] = pipeline / frames / 1000.0;
    state.counters["render_us"] = render / frames / 1000.0;
    state.counters["bodies"] = run ? run->AddedBodies() : 0;
    state.counters["coins"] = run ? run->AddedCoins() : 0;
    if (run) {
        Keep("Stress_Pull", *run, static_cast<uint64_t>(frames), median, allocs / frames);
    }
}

/// Making the stress yard's bodies and coins at run time into the sandbox (1,500 Instantiate calls
/// in one frame), as one total.
void BM_Stress_Spawn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SandboxRun::Options options;
        options.Assets = g_assets;
        options.Stress = true;
        options.SettleFrames = 1; // the spawns are queued for the step that follows
        auto run = std::make_unique<SandboxRun>(options);
        state.SetIterationTime(run->SpawnNs() * 1e-9);
        state.counters["spawns"] = run->AddedBodies() + run->AddedCoins();
        run.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_Sandbox_Idle)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Sandbox_Hold)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Stress_Idle)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Stress_Hold)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// The chase times a fixed stretch of the fight (ten seconds of play), not a fixed time: the fight
// changes as it goes, so a slower run timing fewer frames would measure another fight.
BENCHMARK(BM_Stress_Chase)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(ChaseFrames);
BENCHMARK(BM_Stress_Pull)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(4);
BENCHMARK(BM_Stress_Spawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintSystems() {
    for (const auto& [name, report] : g_reports) {
        std::printf("\n%s: %llu frames, median frame %.1f us, pipeline %.1f us per frame, %.2f allocations per "
                    "frame (+%d bodies, +%d coins)\n",
                    name.c_str(), static_cast<unsigned long long>(report.Frames), report.FrameMedianUs,
                    static_cast<double>(bench::PipelineNs(report.Systems)) / 1000.0, report.AllocsPerFrame,
                    report.Bodies, report.Coins);
        bench::PrintSlowestSystems(report.Systems, 8);
        for (const std::string& line : report.Log) {
            std::printf("  log: %s\n", line.c_str());
        }
    }
}

void PrintRecorded(const char* title, size_t made, int frames) {
    std::printf("\n%s: %.2f allocations per frame over %d frames\n", title, static_cast<double>(made) / frames,
                frames);
    for (const bench::AllocationSite& site : bench::RecordedSites(60)) {
        std::printf("  %.2f per frame:\n", static_cast<double>(site.Count) / frames);
        for (size_t i = 0; i < site.Frames.size() && i < 11; ++i) {
            std::printf("      %s\n", site.Frames[i].c_str());
        }
    }
}

/// The first frames of a press in a settled stress yard, recorded.
void PrintPullSites() {
    std::unique_ptr<SandboxRun> run = MakeRun(true, StressSettle);
    run->StartGame();
    run->Frames(2);
    run->PointerDown();
    const size_t before = bench::AllocationCount();
    bench::StartRecordingSites();
    run->Frames(PullFrames);
    bench::StopRecordingSites();
    PrintRecorded("stress pull start", bench::AllocationCount() - before, PullFrames);
}

/// Runs a steady-state case for a while, then records the call stacks of every allocation made in
/// the next frames.
void PrintSites(bool stress, bool hold, int enemies = 0) {
    std::unique_ptr<SandboxRun> run = SettledRun(stress, hold, 120, enemies);
    const int Frames = enemies > 0 ? 300 : 60; // the chase: through the enemies' arrival and the fight
    const size_t before = bench::AllocationCount();
    bench::StartRecordingSites();
    run->Frames(Frames);
    bench::StopRecordingSites();
    const std::string title =
        std::string(stress ? "stress" : "sandbox") + (hold ? " hold" : " idle") + (enemies > 0 ? " chase" : "");
    PrintRecorded(title.c_str(), bench::AllocationCount() - before, Frames);
}

/// Which bodies of a settled stress yard (or of the sandbox as authored, in play) are still awake,
/// by object name, with their speeds.
void PrintAwake(bool stress) {
    std::unique_ptr<SandboxRun> run = MakeRun(stress, stress ? StressSettle : 120);
    if (!stress) {
        run->StartGame();
    }
    for (int round = 0; round < 4; ++round) {
        std::map<std::string, std::pair<int, int>> byName; // awake, all
        float fastest = 0.0f;
        int slow = 0; // awake, under 0.1 m/s
        for (auto* body : run->GetEngine().Scenes().FindObjectsOfType<engine::physics::Rigidbody>()) {
            auto& entry = byName[body->GetObject().Name];
            ++entry.second;
            if (!body->GetIsKinematic() && !body->IsSleeping()) {
                ++entry.first;
                const float speed = glm::length(body->GetVelocity());

                fastest = std::max(fastest, speed);
                slow += speed < 0.1f ? 1 : 0;
            }
        }
        const auto* world = run->GetEngine().GetModule<engine::physics::PhysicsWorld>();
        std::printf("after %d settle frames: %d awake (%d under 0.1 m/s), fastest %.3f m/s\n",
                    (stress ? StressSettle : 120) + round * 300, world ? world->AwakeBodyCount() : 0, slow, fastest);
        for (const auto& [name, counts] : byName) {
            std::printf("  %-24s %5d awake of %5d\n", name.c_str(), counts.first, counts.second);
        }
        const float scale = engine::Time::TimeScale();
        engine::Time::SetTimeScale(1.0f); // the menu stops game time
        run->Frames(300);
        engine::Time::SetTimeScale(scale);
    }
}

/// How the fight stands: enemies left, how near the player and how fast they run.
void ChaseState(SandboxRun& run, const char* when) {
    engine::scene::SceneManager& scenes = run.GetEngine().Scenes();
    const engine::scene::Object* player = scenes.FindObject("Player");
    const glm::vec3 at = player ? player->GetTransform().GetPosition() : glm::vec3(0.0f);
    int alive = 0;
    int running = 0;
    int near = 0;
    for (const Enemy* enemy : scenes.FindObjectsOfType<Enemy>()) {
        const engine::nav::NavMeshAgent* agent = enemy->NavMeshAgent.Get();
        if (!agent || !agent->GetObject().ActiveInHierarchy() || !agent->IsActiveAndEnabled()) {
            continue;
        }
        ++alive;
        running += glm::length(agent->Velocity()) > 0.5f ? 1 : 0;
        near += glm::distance(enemy->GetTransform().GetPosition(), at) < 3.0f ? 1 : 0;
    }
    const auto* world = run.GetEngine().GetModule<engine::physics::PhysicsWorld>();
    std::fprintf(stderr, "%s: player at (%.1f, %.1f); %d enemies with agents, %d running, %d within 3 m; %d bodies awake\n", when,
                 at.x, at.z, alive, running, near, world ? world->AwakeBodyCount() : 0);
}

/// The chase case set up once, then `frames` frames untimed by the benchmark library: for a profiler
/// started with a delay past the setup (the program says how long that took).
void RunChaseFrames(int frames) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<SandboxRun> run = MakeRun(true, StressSettle, 100);
    ChaseState(*run, "settled");
    run->StartGame();
    run->Frames(2);
    run->PointerDown();
    for (int i = 0; i < 6; ++i) {
        run->Frames(20);
        ChaseState(*run, "holding");
    }
    const auto ready = std::chrono::steady_clock::now();
    std::fprintf(stderr, "chase ready after %lld ms\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ready - start).count()));
    std::vector<int64_t> samples;
    std::vector<int64_t> cpuSamples;
    samples.reserve(static_cast<size_t>(frames));
    cpuSamples.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        samples.push_back(run->Frame());
        cpuSamples.push_back(run->LastFrameCpuNs());
    }
    std::fprintf(stderr, "%d chase frames, median %.1f us (CPU %.1f us)\n", frames, Median(samples),
                 Median(cpuSamples));
    ChaseState(*run, "after");
}

} // namespace

int main(int argc, char** argv) {
    bool sites = false;
    bool pullOnly = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sites") == 0) {
            sites = true;
        } else if (std::strcmp(argv[i], "--sites=chase") == 0) {
            PrintSites(true, true, 100);
            return 0;
        } else if (std::strcmp(argv[i], "--sites=pull") == 0) {
            sites = true;
            pullOnly = true;
        } else if (std::strcmp(argv[i], "--awake") == 0 || std::strcmp(argv[i], "--awake=sandbox") == 0) {
            PrintAwake(std::strcmp(argv[i], "--awake") == 0);
            return 0;
        } else if (std::strncmp(argv[i], "--chase-frames=", 15) == 0) {
            RunChaseFrames(std::max(1, std::atoi(argv[i] + 15)));
            return 0;
        } else if (std::strncmp(argv[i], "--assets=", 9) == 0) {
            g_assets = argv[i] + 9;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (sites && pullOnly) {
        PrintPullSites();
        return 0;
    }
    if (sites) {
        PrintSites(false, false);
        PrintSites(false, true);
        PrintSites(true, true);
        PrintPullSites();
        return 0;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) {
        return 1;
    }
    bench::RunWithConsoleReport();
    benchmark::Shutdown();
    PrintSystems();
    return 0;
}
