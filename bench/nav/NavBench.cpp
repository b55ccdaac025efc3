#include "bench/common/ConsoleReport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshStatic.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Engine.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

// The benchmark level: a 40 x 40 m floor and 50 boxes of 1-3 m sides and 1-2.5 m heights at
// random places and headings (a fixed seed, so every run measures the same level).

namespace {

using engine::nav::NavConfig;
using engine::nav::NavMeshAgent;

struct Obstacle {
    glm::vec3 Position;
    glm::vec3 Size;
    float Yaw;
};

std::vector<Obstacle> Obstacles() {
    engine::Random::Seed(2024);
    std::vector<Obstacle> obstacles;
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 size(engine::Random::Range(1.0f, 3.0f), engine::Random::Range(1.0f, 2.5f),
                             engine::Random::Range(1.0f, 3.0f));
        const glm::vec3 position(engine::Random::Range(-17.0f, 17.0f), size.y * 0.5f,
                                 engine::Random::Range(-17.0f, 17.0f));
        obstacles.push_back({position, size, engine::Random::Range(0.0f, 3.14159f)});
    }
    return obstacles;
}

engine::nav::NavGeometry LevelGeometry() {
    engine::nav::NavGeometry geometry;
    geometry.AddBox(glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(40.0f, 1.0f, 40.0f), glm::mat4(1.0f));
    for (const Obstacle& o : Obstacles()) {
        const glm::mat4 pose =
            glm::rotate(glm::translate(glm::mat4(1.0f), o.Position), o.Yaw, glm::vec3(0, 1, 0));
        geometry.AddBox(glm::vec3(0.0f), o.Size, pose);
    }
    return geometry;
}

// An engine on an empty assets folder with the level as scene objects (BoxCollider + NavMeshStatic).
class Level {
public:
    Level() {
        _root = std::filesystem::temp_directory_path() / ("gg-navbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "scenes");
        engine::Log::SetEcho(false);
        _engine = std::make_unique<engine::Engine>(_root);
        Add(glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(40.0f, 1.0f, 40.0f), 0.0f);
        for (const Obstacle& o : Obstacles()) {
            Add(o.Position, o.Size, o.Yaw);
        }
    }
    ~Level() {
        _engine.reset();
        engine::Log::SetEcho(true);
        std::filesystem::remove_all(_root);
    }
    engine::Engine& Engine() { return *_engine; }
    engine::nav::Navigation& Nav() { return *_engine->GetModule<engine::nav::Navigation>(); }

private:
    void Add(const glm::vec3& position, const glm::vec3& size, float yaw) {
        engine::scene::Object& object = _engine->Scenes().CreateObject("Box");
        object.GetTransform().LocalPosition = position;
        object.GetTransform().LocalRotation = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
        object.AddComponent<engine::physics::BoxCollider>().Size = size;
        object.AddComponent<engine::nav::NavMeshStatic>();
    }

    std::filesystem::path _root;
    std::unique_ptr<engine::Engine> _engine;
};

// The Recast pipeline alone on ready triangles: arg 0 watershed, 1 monotone; arg 1 is cs in cm.
void BM_NavMeshBuild(benchmark::State& state) {
    const engine::nav::NavGeometry geometry = LevelGeometry();
    NavConfig config;
    config.Partition =
        state.range(0) == 0 ? engine::nav::NavPartition::Watershed : engine::nav::NavPartition::Monotone;
    config.CellSize = static_cast<float>(state.range(1)) / 100.0f;
    engine::nav::NavMeshBuilder builder;
    for (auto _ : state) {
        if (!builder.Build(geometry, config)) {
            state.SkipWithError(builder.Error().c_str());
            return;
        }
        benchmark::DoNotOptimize(builder.Data().data());
    }
    state.counters["polygons"] = builder.PolygonCount();
    state.counters["bytes"] = static_cast<double>(builder.Data().size());
}
BENCHMARK(BM_NavMeshBuild)->Args({0, 20})->Args({1, 20})->Args({0, 25})->Unit(benchmark::kMillisecond);

// A scene load's refresh through the module: gather the 51 colliders, hash, build (cold: the
// memory cache emptied first) or copy from the cache, make the navmesh and the crowd.
void BM_NavRefresh(benchmark::State& state) {
    Level level;
    const bool cold = state.range(0) == 0;
    engine::nav::Navigation& nav = level.Nav();
    nav.EnsureMesh();
    for (auto _ : state) {
        if (cold) {
            nav.Cache().Clear();
        }
        nav.MarkDirty();
        if (!nav.EnsureMesh()) {
            state.SkipWithError(nav.LastBuild().Error.c_str());
            return;
        }
    }
    state.SetLabel(cold ? "cold" : "cached");
    state.counters["triangles"] = nav.LastBuild().Triangles;
}
BENCHMARK(BM_NavRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One navigation fixed step with 100 agents on random cross-level trips: joins, parameter and
// teleport checks, dtCrowd::update(0.02), transform writes and the watchdog. An agent that
// arrives gets a new destination before the next step.
void BM_CrowdStep(benchmark::State& state) {
    Level level;
    engine::nav::Navigation& nav = level.Nav();
    const int count = static_cast<int>(state.range(0));
    engine::Random::Seed(7);
    auto randomPoint = [&nav] {
        for (;;) {
            engine::nav::NavHit hit;
            const glm::vec3 p(engine::Random::Range(-19.0f, 19.0f), 0.0f,
                              engine::Random::Range(-19.0f, 19.0f));
            if (nav.SamplePosition(p, 0.5f, hit) && hit.Position.y < 0.1f) { // the floor, not a box top
                return hit.Position;
            }
        }
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        engine::scene::Object& object = level.Engine().Scenes().CreateObject("Agent");
        object.GetTransform().LocalPosition = randomPoint();
        NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
        agent.SetDestination(randomPoint());
        agents.push_back(&agent);
    }
    for (int i = 0; i < 50; ++i) {
        nav.OnFixedStep(0.02f); // into their stride
    }
    int trips = 0;
    for (auto _ : state) {
        for (NavMeshAgent* agent : agents) {
            if (!agent->HasPath() && !agent->PathPending()) {
                agent->SetDestination(randomPoint());
                ++trips;
            }
        }
        nav.OnFixedStep(0.02f);
    }
    state.counters["in_crowd"] = nav.CrowdAgentCount();
    state.counters["trips"] = trips;
    state.counters["jams_handled"] = nav.JamsHandled();
}
BENCHMARK(BM_CrowdStep)->Arg(100)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
