// Unloading a scene: the time LoadSceneFile takes to replace a scene of N objects by an empty one
// (hooks, handle release, the live list and the frees at the end of the frame).
//
//   build/release/bench_scene --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Run from the checkout (or pass --assets=DIR): the pooled case reads the real coin template.
// Cases: "Objects" are N plain root objects with one small behaviour each, made in code;
// "PooledCoins" is a scene whose ObjectPoolController holds N coins (each a body, a collider and a
// child with a renderer, so 2N objects), built by its Start as in a level. Only the unload is timed.

#include "bench/common/ConsoleReport.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "game/level/Pool.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace scene_bench {
std::filesystem::path Assets = "assets"; // --assets=DIR; shared by the files of this program
} // namespace scene_bench

namespace {

std::filesystem::path& g_assets = scene_bench::Assets;

class UnloadProbe : public engine::scene::Component {
public:
    int Destroyed = 0;
    void OnDestroy() override { benchmark::DoNotOptimize(++Destroyed); }
    static void Reflect(engine::scene::TypeBuilder<UnloadProbe>&) {}
};
ENGINE_REFLECT(UnloadProbe);

/// A folder of its own for the scene files of this run, removed at exit.
class ScratchFolder {
public:
    ScratchFolder()
        : _path(std::filesystem::temp_directory_path() / ("gg-scene-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = _path / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file.string();
    }

private:
    std::filesystem::path _path;
};

const ScratchFolder& Scratch() {
    static const ScratchFolder folder;
    return folder;
}

const std::string& EmptyScene() {
    static const std::string file = Scratch().Write("Empty.json", R"({"objects": []})");
    return file;
}

/// A scene whose pools hold `coins` coins, in pools of at most the largest size a pool may have.
std::string PooledCoinScene(int coins) {
    std::string pools;
    for (int left = coins, index = 0; left > 0; left -= Pool::MaxSize, ++index) {
        const int size = left < Pool::MaxSize ? left : Pool::MaxSize;
        pools += std::string(pools.empty() ? "" : ", ") + R"({"tag": "coin)" + std::to_string(index) +
                 R"(", "prefab": {"asset": "templates/level/Coin.json"}, "size": )" + std::to_string(size) +
                 "}";
    }
    return Scratch().Write(
        "Pooled" + std::to_string(coins) + ".json",
        R"({"objects": [{"name": "Pools", "components": [{"type": "ObjectPoolController", "pools": [)" +
            pools + "]}]}]}");
}

class QuietLog {
public:
    QuietLog() { engine::Log::SetEcho(false); }
    ~QuietLog() { engine::Log::SetEcho(true); }
};

void BM_Unload_Objects(benchmark::State& state) {
    const QuietLog quiet;
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine(g_assets);
    engine::scene::SceneManager& scenes = engine.Scenes();
    for (auto _ : state) {
        state.PauseTiming();
        scenes.LoadSceneFile(EmptyScene());
        for (int i = 0; i < count; ++i) {
            scenes.CreateObject("Object").AddComponent<UnloadProbe>();
        }
        state.ResumeTiming();
        scenes.LoadSceneFile(EmptyScene());
        benchmark::DoNotOptimize(scenes.AllObjects().data());
    }
    state.counters["objects"] = count;
}

void BM_Unload_PooledCoins(benchmark::State& state) {
    const QuietLog quiet;
    const int coins = static_cast<int>(state.range(0));
    const std::string scene = PooledCoinScene(coins);
    engine::Engine engine(g_assets);
    engine::scene::SceneManager& scenes = engine.Scenes();
    for (auto _ : state) {
        state.PauseTiming();
        if (!scenes.LoadSceneFile(scene)) {
            state.SkipWithError(("the pooled scene did not load: " + scenes.LoadFailure()).c_str());
            break;
        }
        engine.Tick(1.0f / 60.0f); // the controller's Start fills its pools
        const size_t objects = scenes.AllObjects().size();
        state.ResumeTiming();
        scenes.LoadSceneFile(EmptyScene());
        state.counters["objects"] = static_cast<double>(objects);
    }
}

BENCHMARK(BM_Unload_Objects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unload_PooledCoins)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--assets=", 9) == 0) {
            g_assets = argv[i] + 9;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    bench::RunWithConsoleReport();
    benchmark::Shutdown();
    return 0;
}
