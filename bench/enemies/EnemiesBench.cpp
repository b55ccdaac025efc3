// Enemies on the arena level, headless through the real frame loop at 1/60 s.
//
//   build/release/bench_enemies --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// ConeRedraw: the view-cone fans of every enemy rebuilt once (rays, edge refinement, the mesh),
// with the arena's 7 enemies and 6 more placed at run time (13 cones, patrolling or standing).
// Chase/N: whole frames with N enemies (the arena's 7 and the rest placed on a grid) all alerted
// and running at the player, the navmesh crowd at work. Counters: frame_us (median frame), allocs
// (heap allocations per frame or per redraw), pipeline_us (the game pipeline's share); after the
// benchmarks the per-system times of each chase case, slowest first.
//
//   build/release/bench_enemies --sites   (where the frames of a 100-enemy chase allocate)

#include "bench/common/AllocationHook.h"
#include "bench/common/SystemTimes.h"
#include "bench/common/ConsoleReport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/core/Game.h"
#include "game/core/Service.h"
#include "game/core/components/StartGameEvent.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FieldOfView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Median(std::vector<int64_t> samples) {
    if (samples.empty()) {
        return 0.0;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2] / 1000.0;
}

/// The arena running headless with `enemies` enemies in all (at least the level's own 7).
class ArenaRun {
public:
    ArenaRun(int enemies, bool alerted) {
        engine::Log::SetEcho(false);
        engine::input::Input::Reset();
        engine::Random::Seed(1);
        _engine = std::make_unique<engine::Engine>("assets");
        if (!_engine->Scenes().LoadSceneNow("Arena")) {
            throw std::runtime_error("the Arena scene did not load");
        }
        // Every kind hears the player anywhere, or (patrol) only where it stands.
        for (const char* path : {"data/enemies/MeleeStats.json", "data/enemies/RangerStats.json",
                                 "data/enemies/BossStats.json"}) {
            if (auto* stats = _engine->Assets().LoadAs<EnemyStats>(path)) {
                stats->RangeHearing = alerted ? 100.0f : 0.0f;
            }
        }
        Frames(2);
        Populate(enemies - 7);
        if (engine::ecs::Systems* systems = Pipeline()) {
            systems->SetProfiling(true);
        }
        if (engine::ecs::World* world = Service<engine::ecs::World>::Get()) {
            world->Get<StartGameEvent>(world->NewEntity());
        }
        Frames(120); // the added enemies make their entities, everyone gets going
    }
    ~ArenaRun() {
        _engine.reset();
        engine::input::Input::Reset();
        engine::Log::SetEcho(true);
    }

    int64_t Frame() {
        const int64_t start = NowNs();
        _engine->Tick(FrameTime);
        return NowNs() - start;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    engine::ecs::Systems* Pipeline() {
        Game* game = _engine->Scenes().FindObjectOfType<Game>();
        return game ? game->GetSystems() : nullptr;
    }
    std::vector<FieldOfView*> Cones() { return _engine->Scenes().FindObjectsOfType<FieldOfView>(); }

private:
    void Populate(int count) {
        const auto* melee = _engine->Assets().LoadAs<engine::scene::Template>("templates/enemies/Melee.json");
        if (!melee) {
            throw std::runtime_error("the melee template did not load");
        }
        engine::scene::Object& crowd = _engine->Scenes().CreateObject("Crowd");
        // A grid over the open middle and the far corners, clear of the cover and the gate.
        for (int i = 0, placed = 0; placed < count && i < 400; ++i) {
            const float x = -13.0f + static_cast<float>(i % 14) * 2.0f;
            const float z = -3.0f + static_cast<float>(i / 14) * 1.6f;
            const bool cover = z > 3.8f && z < 10.8f && std::abs(std::abs(x) - 4.2f) < 2.6f;
            const bool stub = std::abs(std::abs(x) - 10.0f) < 1.4f && std::abs(z + 1.0f) < 2.0f;
            if (cover || stub || z > 14.0f) {
                continue;
            }
            engine::scene::Object* enemy = _engine->Scenes().Instantiate(*melee, &crowd);
            if (!enemy) {
                throw std::runtime_error("the melee template did not instantiate");
            }
            enemy->GetTransform().LocalPosition = glm::vec3(x, 0.0f, z);
            ++placed;
        }
    }

    std::unique_ptr<engine::Engine> _engine;
};

struct ChaseReport {
    std::vector<engine::ecs::SystemTiming> Systems;
    double FrameMedianUs = 0.0;
    double AllocsPerFrame = 0.0;
};
std::map<int, ChaseReport> g_chase;

void BM_ConeRedraw(benchmark::State& state) {
    ArenaRun run(13, false);
    std::vector<FieldOfView*> cones = run.Cones();
    for (FieldOfView* cone : cones) {
        cone->DrawFieldOfView(); // buffers at their size
    }
    size_t allocs = 0;
    for (auto _ : state) {
        const size_t before = bench::AllocationCount();
        for (FieldOfView* cone : cones) {
            cone->DrawFieldOfView();
        }
        allocs += bench::AllocationCount() - before;
    }
    state.counters["cones"] = static_cast<double>(cones.size());
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_Chase(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    ArenaRun run(enemies, true);
    engine::ecs::Systems* systems = run.Pipeline();
    if (systems) {
        systems->ResetTimings();
    }
    std::vector<int64_t> samples;
    samples.reserve(1 << 16);
    size_t allocs = 0;
    int64_t pipeline = 0;
    for (auto _ : state) {
        const size_t before = bench::AllocationCount();
        const int64_t ns = run.Frame();
        allocs += bench::AllocationCount() - before;
        samples.push_back(ns);
        if (systems) {
            for (const auto& timing : systems->Timings()) {
                pipeline += timing.LastNs;
            }
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    const double frames = static_cast<double>(state.iterations());
    ChaseReport& report = g_chase[enemies];
    report.FrameMedianUs = Median(samples);
    report.AllocsPerFrame = static_cast<double>(allocs) / frames;
    if (systems) {
        report.Systems = systems->Timings();
    }
    state.counters["frame_us"] = report.FrameMedianUs;
    state.counters["allocs"] = report.AllocsPerFrame;
    state.counters["pipeline_us"] = static_cast<double>(pipeline) / frames / 1000.0;
    state.counters["enemies"] = static_cast<double>(run.Cones().size());
}

BENCHMARK(BM_ConeRedraw)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Chase)->Arg(13)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void PrintSystems() {
    for (const auto& [enemies, report] : g_chase) {
        std::printf("\nChase/%d: median frame %.1f us, pipeline %.1f us per frame, %.2f allocations per frame\n",
                    enemies, report.FrameMedianUs, static_cast<double>(bench::PipelineNs(report.Systems)) / 1000.0,
                    report.AllocsPerFrame);
        bench::PrintSlowestSystems(report.Systems, 10);
    }
}

/// Where the frames of a 100-enemy chase allocate, with call stacks.
void PrintSites() {
    ArenaRun run(100, true);
    run.Frames(120);
    constexpr int Frames = 240;
    const size_t before = bench::AllocationCount();
    bench::StartRecordingSites();
    run.Frames(Frames);
    bench::StopRecordingSites();
    std::printf("chase of 100: %.2f allocations per frame over %d frames\n",
                static_cast<double>(bench::AllocationCount() - before) / Frames, Frames);
    for (const bench::AllocationSite& site : bench::RecordedSites(20)) {
        std::printf("  %zu in all:\n", site.Count);
        for (size_t i = 0; i < site.Frames.size() && i < 10; ++i) {
            std::printf("      %s\n", site.Frames[i].c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--sites") {
            PrintSites();
            return 0;
        }
    }
    const int code = bench::RunBenchmarks(argc, argv);
    if (code == 0) {
        PrintSystems();
    }
    return code;
}
