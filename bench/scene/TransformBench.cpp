// Hierarchy reads: world matrix, world position and active-in-hierarchy of the leaf of a chain
// 1, 4 and 8 objects deep, read unchanged, and read after its root moved (the pattern of a
// body the physics moves each frame with renderers and colliders below it).
//
//   build/release/bench_scene --benchmark_filter=Chain --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace {

using engine::scene::Object;
using engine::scene::Transform;

/// A root and depth - 1 descendants, each a step up and a little turned from its parent.
std::vector<Object*> MakeChain(engine::Engine& engine, int depth) {
    std::vector<Object*> chain;
    Object* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
        Object& object = engine.Scenes().CreateObject("Link", parent);
        object.GetTransform().LocalPosition = glm::vec3(0.0f, 1.0f, 0.5f);
        object.GetTransform().LocalRotation = glm::angleAxis(0.1f, glm::vec3(0, 1, 0));
        chain.push_back(&object);
        parent = &object;
    }
    return chain;
}

void BM_Chain_LocalToWorld(benchmark::State& state) {
    engine::Engine engine("assets");
    const std::vector<Object*> chain = MakeChain(engine, static_cast<int>(state.range(0)));
    const Transform& leaf = chain.back()->GetTransform();
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf.LocalToWorld());
    }
}

void BM_Chain_GetPosition(benchmark::State& state) {
    engine::Engine engine("assets");
    const std::vector<Object*> chain = MakeChain(engine, static_cast<int>(state.range(0)));
    const Transform& leaf = chain.back()->GetTransform();
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf.GetPosition());
        benchmark::DoNotOptimize(leaf.GetRotation());
    }
}

void BM_Chain_ActiveInHierarchy(benchmark::State& state) {
    engine::Engine engine("assets");
    const std::vector<Object*> chain = MakeChain(engine, static_cast<int>(state.range(0)));
    const Object& leaf = *chain.back();
    for (auto _ : state) {
        benchmark::DoNotOptimize(leaf.ActiveInHierarchy());
    }
}

/// Moves the root, then reads the leaf's world matrix four times (a renderer, a collider, a
/// query and a follower in one frame).
void BM_Chain_MoveRootReadLeaf(benchmark::State& state) {
    engine::Engine engine("assets");
    const std::vector<Object*> chain = MakeChain(engine, static_cast<int>(state.range(0)));
    Transform& root = chain.front()->GetTransform();
    const Transform& leaf = chain.back()->GetTransform();
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        root.SetPosition(glm::vec3(x, 0.0f, 0.0f));
        for (int i = 0; i < 4; ++i) {
            benchmark::DoNotOptimize(leaf.LocalToWorld());
        }
    }
}

BENCHMARK(BM_Chain_LocalToWorld)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_Chain_GetPosition)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_Chain_ActiveInHierarchy)->Arg(1)->Arg(4)->Arg(8);
BENCHMARK(BM_Chain_MoveRootReadLeaf)->Arg(1)->Arg(4)->Arg(8);

} // namespace
