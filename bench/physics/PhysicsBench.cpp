// The cost of one physics step with loose boxes on a floor, through the engine's PhysicsWorld and
// through Bullet alone on the same boxes, and the cost of overlap and ray queries.
//
//   build/release/bench_physics --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// "Active" steps are the first 100 after the boxes are dropped (everything awake, contacts being
// made); "settled" steps come after 300 steps, when the piles sleep. The engine's world and a
// bare Bullet world of the same boxes run in alternating rounds of 100 steps; the Ratio counter
// (engine / Bullet) is the engine's overhead: the transform sync, velocity snapshot, springs,
// write-back and contact scan around the same Bullet step.
//
// "Spawn" cases put one more box into a level already holding 0, 500 or 2,000: Instantiate of a
// template with a Rigidbody and a BoxCollider, or the activation of a pooled inactive box, up to
// the point where a query sees the new body; "Despawn" puts the pooled box back (its body leaves
// Bullet). Their time should not grow with the level. The second argument is the physics steps
// run between iterations (untimed): 1 is how a level runs, and a step over thousands of bodies
// sweeps the caches, so the timed spawn also pays for reloading its own code and data; 0 keeps
// the caches warm and shows the work of the spawn alone. "SpawnFrameWork" is what the frame's
// own passes then do for one spawn and one destroy (the Start pass, the frees at its end).

#include "bench/common/ConsoleReport.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

constexpr float Step = 0.02f;
constexpr int ActiveSteps = 100;
constexpr int SettleSteps = 300;

/// Where box i of `count` starts: columns five high on a square grid, 5 cm apart.
glm::vec3 Place(int i, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(count / 5.0)));
    const int column = i / 5;
    return glm::vec3((column % side - side / 2) * 1.1f, 0.55f + (i % 5) * 1.05f,
                     (column / side - side / 2) * 1.1f);
}

/// Angular damping equal to the engine's default AngularDrag of 0.05 at 0.02 s steps.
btScalar EngineAngularDamping() {
    return 1.0f - std::pow(1.0f - 0.05f * Step, 1.0f / Step);
}

/// A static floor and `count` unit boxes with a Rigidbody each, placed by Place().
void MakePile(engine::scene::SceneManager& scenes, int count) {
    engine::scene::Object& floor = scenes.CreateObject("Floor");
    floor.GetTransform().LocalPosition = glm::vec3(0.0f, -0.5f, 0.0f);
    floor.AddComponent<engine::physics::BoxCollider>().Size = glm::vec3(80.0f, 1.0f, 80.0f);
    for (int i = 0; i < count; ++i) {
        engine::scene::Object& box = scenes.CreateObject("Box");
        box.GetTransform().LocalPosition = Place(i, count);
        box.AddComponent<engine::physics::Rigidbody>();
        box.AddComponent<engine::physics::BoxCollider>();
    }
}

class WrapperScene {
public:
    explicit WrapperScene(int count) {
        _root = std::filesystem::temp_directory_path() / ("gg-bench-physics-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root);
        engine::Log::SetEcho(false);
        _engine = std::make_unique<engine::Engine>(_root);
        MakePile(_engine->Scenes(), count);
        World = _engine->GetModule<engine::physics::PhysicsWorld>();
    }
    ~WrapperScene() {
        _engine.reset();
        std::error_code error;
        std::filesystem::remove_all(_root, error);
    }

    void StepOnce() { World->OnFixedStep(Step); }

    engine::physics::PhysicsWorld* World = nullptr;

private:
    std::filesystem::path _root;
    std::unique_ptr<engine::Engine> _engine;
};

/// The same boxes in a bare Bullet world, stepped the way the engine steps it.
class BulletScene {
public:
    explicit BulletScene(int count)
        : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_solver, &_configuration),
          _floorShape(btVector3(40.0f, 0.5f, 40.0f)), _boxShape(btVector3(0.5f, 0.5f, 0.5f)) {
        _world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
        Add(_floorShape, 0.0f, btVector3(0.0f, -0.5f, 0.0f));
        for (int i = 0; i < count; ++i) {
            const glm::vec3 p = Place(i, count);
            btRigidBody& body = Add(_boxShape, 1.0f, btVector3(p.x, p.y, p.z));
            body.setDamping(0.0f, EngineAngularDamping());
        }
    }
    ~BulletScene() {
        for (auto& body : _bodies) {
            _world.removeRigidBody(body.get());
        }
    }

    void StepOnce() { _world.stepSimulation(Step, 1, Step); }

private:
    btRigidBody& Add(btCollisionShape& shape, float mass, const btVector3& position) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) {
            shape.calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(position);
        auto& body = _bodies.emplace_back(std::make_unique<btRigidBody>(info));
        _world.addRigidBody(body.get());
        return *body;
    }

    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    btBoxShape _floorShape;
    btBoxShape _boxShape;
    std::vector<std::unique_ptr<btRigidBody>> _bodies;
};

std::unique_ptr<WrapperScene>& Pile();

/// The same boxes through the engine and through bare Bullet. An iteration is one round: 100 steps
/// of one world, then 100 of the other (which goes first alternates), each world warm in the
/// cache for its own 100 steps and both under the same machine load. Active rounds start from
/// freshly dropped boxes (made outside the timing); settled rounds carry on in the sleeping piles.
/// The counters give the mean step of each and their ratio.
void PairedSteps(benchmark::State& state, bool settled) {
    Pile().reset();
    const int count = static_cast<int>(state.range(0));
    std::unique_ptr<WrapperScene> wrapper;
    std::unique_ptr<BulletScene> bullet;
    auto make = [&] {
        wrapper.reset();
        bullet.reset();
        wrapper = std::make_unique<WrapperScene>(count);
        bullet = std::make_unique<BulletScene>(count);
        for (int i = 0; settled && i < SettleSteps; ++i) {
            wrapper->StepOnce();
            bullet->StepOnce();
        }
    };
    // Thread CPU time: on a shared machine the wall clock also counts the time others had the core.
    auto cpuNow = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    auto timed = [&](auto& scene) {
        const double start = cpuNow();
        for (int i = 0; i < ActiveSteps; ++i) {
            scene.StepOnce();
        }
        return cpuNow() - start;
    };
    double wrapperSeconds = 0.0;
    double bulletSeconds = 0.0;
    int64_t rounds = 0;
    if (settled) {
        make();
    }
    for (auto _ : state) {
        if (!settled) {
            state.PauseTiming();
            make();
            state.ResumeTiming();
        }
        if (rounds % 2 == 0) {
            wrapperSeconds += timed(*wrapper);
            bulletSeconds += timed(*bullet);
        } else {
            bulletSeconds += timed(*bullet);
            wrapperSeconds += timed(*wrapper);
        }
        ++rounds;
    }
    const double steps = static_cast<double>(rounds * ActiveSteps);
    state.counters["WrapperMs"] = steps > 0 ? wrapperSeconds * 1e3 / steps : 0.0;
    state.counters["BulletMs"] = steps > 0 ? bulletSeconds * 1e3 / steps : 0.0;
    state.counters["Ratio"] = bulletSeconds > 0.0 ? wrapperSeconds / bulletSeconds : 0.0;
    state.SetLabel(std::to_string(count) + (settled ? " boxes asleep" : " boxes, first 100 steps") +
                   "; time = 100 steps of each");
}

void BM_StepActive(benchmark::State& state) {
    PairedSteps(state, false);
}
void BM_StepSettled(benchmark::State& state) {
    PairedSteps(state, true);
}

BENCHMARK(BM_StepActive)->Arg(500)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepActive)->Arg(2000)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSettled)->Arg(500)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepSettled)->Arg(2000)->Iterations(10)->Unit(benchmark::kMillisecond);

/// The settled 2,000-box scene the queries run in, made on first use. Engines do not nest, so the
/// step benchmarks let it go before they make their own.
std::unique_ptr<WrapperScene>& Pile() {
    static std::unique_ptr<WrapperScene> pile;
    return pile;
}

WrapperScene& SettledPile() {
    if (!Pile()) {
        Pile() = std::make_unique<WrapperScene>(2000);
        for (int i = 0; i < SettleSteps; ++i) {
            Pile()->StepOnce();
        }
    }
    return *Pile();
}

void BM_OverlapSphere(benchmark::State& state) {
    WrapperScene& scene = SettledPile();
    size_t found = 0;
    for (auto _ : state) {
        const auto colliders =
            scene.World->OverlapSphere(glm::vec3(0.3f, 2.0f, 0.3f), 1.5f, 0xFFFFFFFFu, false);
        found = colliders.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel("r = 1.5 m in a settled pile of 2,000, " + std::to_string(found) + " hits");
}

void BM_Raycast(benchmark::State& state) {
    WrapperScene& scene = SettledPile();
    const bool masked = state.range(0) != 0;
    // 60 m through the pile at knee height; masked: only a layer nothing is on, so the ray
    // walks the broadphase and meets nothing.
    const uint32_t mask = masked ? 1u << 20 : 0xFFFFFFFFu;
    // Hits are counted rather than kept in a flag handed to DoNotOptimize: that flag is an asm
    // output the compiler may take as changed, so the label read from it was not always the ray's.
    int64_t hits = 0;
    for (auto _ : state) {
        const auto result = scene.World->Raycast(glm::vec3(-30.0f, 0.5f, 0.3f), glm::vec3(1.0f, 0.0f, 0.0f),
                                                 60.0f, mask, false);
        hits += result.has_value() ? 1 : 0;
        benchmark::DoNotOptimize(result);
    }
    const bool all = hits == static_cast<int64_t>(state.iterations());
    state.SetLabel(std::string(masked ? "masked out, " : "") + "60 m ray in a settled pile of 2,000" +
                   (all ? ", hit" : hits == 0 ? ", no hit" : ", hit in some runs"));
}

BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// A level of `count` boxes that have come to rest, the template of the spawns (a box that
/// appears 30 m above the floor), and a pooled box kept inactive up there.
class SpawnYard {
public:
    explicit SpawnYard(int count) {
        _root = std::filesystem::temp_directory_path() / ("gg-bench-spawn-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "templates");
        std::ofstream(_root / "templates" / "Box.json")
            << R"({"object": {"name": "Box", "position": [0, 30, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}})";
        engine::Log::SetEcho(false);
        _engine = std::make_unique<engine::Engine>(_root);
        engine::scene::SceneManager& scenes = _engine->Scenes();
        Box = _engine->Assets().LoadAs<engine::scene::Template>("templates/Box.json");
        // Not from the template: made from it, the boxes would all come in at one point.
        MakePile(scenes, count);
        Pooled = &scenes.CreateObject("Pooled");
        Pooled->SetActive(false);
        Pooled->GetTransform().LocalPosition = glm::vec3(0.0f, 30.0f, 0.0f);
        Pooled->AddComponent<engine::physics::Rigidbody>();
        Pooled->AddComponent<engine::physics::BoxCollider>();
        World = _engine->GetModule<engine::physics::PhysicsWorld>();
        // Settled, as a level is when things spawn into it: stepping an awake pile between
        // iterations would time how much of the caches the step threw out, which grows with the
        // pile whatever a spawn itself costs.
        for (int i = 0; i < 300; ++i) {
            World->OnFixedStep(Step);
        }
    }
    ~SpawnYard() {
        _engine.reset();
        std::error_code error;
        std::filesystem::remove_all(_root, error);
    }

    engine::scene::SceneManager& Scenes() { return _engine->Scenes(); }

    engine::physics::PhysicsWorld* World = nullptr;
    engine::scene::Template* Box = nullptr;
    engine::scene::Object* Pooled = nullptr;

private:
    std::filesystem::path _root;
    std::unique_ptr<engine::Engine> _engine;
};

/// One iteration: the spawn and a query that must see the new body, timed; then the body goes,
/// a step runs and the frame ends (freeing a destroyed box), untimed.
void BM_Spawn(benchmark::State& state, bool pooled) {
    Pile().reset();
    const int count = static_cast<int>(state.range(0));
    const bool step = state.range(1) != 0;
    SpawnYard yard(count);
    engine::scene::SceneManager& scenes = yard.Scenes();
    const glm::vec3 above(0.0f, 30.0f, 0.0f);
    int64_t seen = 0;
    for (auto _ : state) {
        engine::scene::Object* box = nullptr;
        if (pooled) {
            yard.Pooled->SetActive(true);
        } else {
            box = scenes.Instantiate(*yard.Box, nullptr);
        }
        const auto hit = yard.World->Raycast(above + glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                             10.0f, 0xFFFFFFFFu, false);
        seen += hit.has_value() ? 1 : 0;
        state.PauseTiming();
        if (pooled) {
            yard.Pooled->SetActive(false);
        } else {
            scenes.Destroy(*box);
        }
        if (step) {
            yard.World->OnFixedStep(Step);
        }
        scenes.EndOfFrame(); // frees the destroyed box, as the frame's end does
        state.ResumeTiming();
    }
    const bool all = seen == static_cast<int64_t>(state.iterations());
    state.SetLabel(std::to_string(count) + " boxes in the level" + (step ? "" : ", no step between") +
                   (all ? "" : "; the ray missed the new box"));
}

/// One iteration: the pooled box goes back to its pool (deactivated: its body leaves Bullet),
/// timed; then it comes out again and a step runs, untimed.
void BM_DespawnPooled(benchmark::State& state) {
    Pile().reset();
    const int count = static_cast<int>(state.range(0));
    const bool step = state.range(1) != 0;
    SpawnYard yard(count);
    for (auto _ : state) {
        state.PauseTiming();
        yard.Pooled->SetActive(true);
        if (step) {
            yard.World->OnFixedStep(Step);
        } else {
            yard.World->SimulatedObjectCount(); // the body reaches Bullet, as a step would add it
        }
        state.ResumeTiming();
        yard.Pooled->SetActive(false);
    }
    state.SetLabel(std::to_string(count) + " boxes in the level" + (step ? "" : ", no step between"));
}

/// What the frame does after one Instantiate and one Destroy in a level of `count` boxes, timed:
/// the Start pass puts the new components in the pass lists, the frame's end frees the dead box.
/// The spawn and the destroy themselves are untimed.
void BM_SpawnFrameWork(benchmark::State& state) {
    Pile().reset();
    const int count = static_cast<int>(state.range(0));
    SpawnYard yard(count);
    engine::scene::SceneManager& scenes = yard.Scenes();
    scenes.RunStarts();
    for (auto _ : state) {
        state.PauseTiming();
        engine::scene::Object* box = scenes.Instantiate(*yard.Box, nullptr);
        state.ResumeTiming();
        scenes.RunStarts();
        state.PauseTiming();
        scenes.Destroy(*box);
        state.ResumeTiming();
        scenes.EndOfFrame();
    }
    state.SetLabel(std::to_string(count) + " boxes in the level");
}

void BM_SpawnInstantiate(benchmark::State& state) {
    BM_Spawn(state, false);
}
void BM_SpawnPooled(benchmark::State& state) {
    BM_Spawn(state, true);
}

BENCHMARK(BM_SpawnInstantiate)->ArgsProduct({{0, 500, 2000}, {1, 0}})->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnPooled)->ArgsProduct({{0, 500, 2000}, {1, 0}})->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DespawnPooled)->ArgsProduct({{0, 500, 2000}, {1, 0}})->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnFrameWork)->Arg(0)->Arg(500)->Arg(2000)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

// The shared pile is let go before main returns: as a static it would outlive the engine's own
// statics and tear down into freed memory.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::RunWithConsoleReport();
    Pile().reset();
    benchmark::Shutdown();
    return 0;
}
