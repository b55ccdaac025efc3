// Loading a level: a fresh engine on the real assets loading the Sandbox scene and running its
// first frame (Awake and Start hooks, the navmesh build, audio clips loaded and resampled to the
// mixer's rate, pools filled). "Fresh" makes a new engine each time, as a process start or a test
// does; "Reload" loads the scene again in the same engine, as a restart does.
//
//   taskset -c 6 build/release/bench_scene --benchmark_filter=LevelLoad --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
//
// Run from the checkout (or pass --assets=DIR). The goal is <= 100 ms including the navmesh.

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace scene_bench {
extern std::filesystem::path Assets; // SceneBench.cpp reads --assets=DIR
} // namespace scene_bench

namespace {

std::filesystem::path LevelAssets() {
    return scene_bench::Assets;
}

void LoadSandbox(engine::Engine& engine) {
    if (!engine.Scenes().LoadSceneNow("Sandbox")) {
        throw std::runtime_error("the Sandbox scene did not load");
    }
    engine.Tick(1.0f / 60.0f);
}

void BM_LevelLoad_Fresh(benchmark::State& state) {
    engine::Log::SetEcho(false);
    const std::filesystem::path assets = LevelAssets();
    for (auto _ : state) {
        auto engine = std::make_unique<engine::Engine>(assets);
        LoadSandbox(*engine);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoad_Fresh)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelLoad_Reload(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Engine engine(LevelAssets());
    LoadSandbox(engine);
    for (auto _ : state) {
        LoadSandbox(engine);
    }
}
BENCHMARK(BM_LevelLoad_Reload)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
