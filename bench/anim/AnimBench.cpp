// CPU cost of one animation step for N animators (a blend tree of two looping clips, four curves
// each: a child's position and rotation, the object's scale and its renderer's colour, and an
// event), and of one tween pass for N colour tweens. Counters: heap allocations per step, which
// should be 0 once running.
//   bench_anim --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/common/AllocationHook.h"
#include "bench/common/ConsoleReport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

using bench::AllocationCount;

namespace {

// The "Arm" paths must match the child name BenchScene creates, and the empty paths address the
// animated object itself. Blend defaults to 0.4, strictly between the thresholds 0 and 1, so the
// tree has two clips to mix rather than one.
constexpr const char* Controller = R"({
  "type": "AnimatorController",
  "Parameters": [{"Name": "Blend", "Type": "Float", "Default": 0.4}],
  "Clips": [
    {"Name": "Walk", "Length": 1, "Loop": true, "Curves": [
      {"Path": "Arm", "Property": "LocalPosition", "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 0.5, "Value": [0, 1, 0]}, {"Time": 1, "Value": [0, 0, 0]}]},
      {"Path": "Arm", "Property": "LocalRotation", "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 1, "Value": [0, 360, 0]}]},
      {"Path": "", "Property": "LocalScale", "Keys": [{"Time": 0, "Value": [1, 1, 1]}, {"Time": 1, "Value": [1, 2, 1]}]},
      {"Path": "", "Component": "MeshRenderer", "Field": "Color", "Keys": [{"Time": 0, "Value": [1, 1, 1, 1]}, {"Time": 1, "Value": [1, 0, 0, 1]}]}],
     "Events": [{"Time": 0.5, "Method": "NoSuchMethodOnPurpose"}]},
    {"Name": "Run", "Length": 0.6, "Loop": true, "Curves": [
      {"Path": "Arm", "Property": "LocalPosition", "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 0.3, "Value": [0, 2, 0]}, {"Time": 0.6, "Value": [0, 0, 0]}]},
      {"Path": "Arm", "Property": "LocalRotation", "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 0.6, "Value": [0, 360, 0]}]},
      {"Path": "", "Property": "LocalScale", "Keys": [{"Time": 0, "Value": [1, 1, 1]}]},
      {"Path": "", "Component": "MeshRenderer", "Field": "Color", "Keys": [{"Time": 0, "Value": [0, 0, 1, 1]}]}]}
  ],
  "Layers": [{"States": [{"Name": "Move", "BlendTree": {"Parameter": "Blend", "Children": [
    {"Clip": "Walk", "Threshold": 0}, {"Clip": "Run", "Threshold": 1}]}}]}]
})";

/// An engine on a temporary assets folder holding the controller, with `count` animated objects.
class BenchScene {
public:
    // Builds the scene and runs it warm, so the caller can measure straight away. With `animators`
    // true each object gets an Animator on the shared controller; otherwise each gets one colour
    // tween and no Animator.
    explicit BenchScene(int count, bool animators)
        : _root(std::filesystem::temp_directory_path() / ("gg-bench-anim-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_root / "scenes");
        std::filesystem::create_directories(_root / "anim");
        // The temporary stream closes at the end of this statement, so the JSON is complete on
        // disk before the engine loads it below.
        std::ofstream(_root / "anim" / "Bench.json") << Controller;
        engine::Log::SetEcho(false);
        _engine = std::make_unique<engine::Engine>(_root);
        auto* controller = _engine->Assets().LoadAs<engine::anim::AnimatorController>("anim/Bench.json");
        for (int i = 0; i < count; ++i) {
            engine::scene::Object& object = _engine->Scenes().CreateObject("Walker");
            _engine->Scenes().CreateObject("Arm", &object);
            auto& renderer = object.AddComponent<engine::render::MeshRenderer>();
            if (animators) {
                object.AddComponent<engine::anim::Animator>().Controller = controller;
            } else {
                // The last argument grows with i, from 0.5 for the first object to 0.999 for i =
                // 499, so the tweens do not all share one timing.
                _engine->GetModule<engine::tween::Tweens>()
                    ->Field(renderer, "Color", glm::vec4(1, 0, 0, 1), 0.5f + 0.001f * i)
                    .SetLoops(-1, engine::tween::LoopType::Yoyo)
                    .SetEase(engine::tween::Ease::QuadInOut);
            }
        }
        // 120 frames of 1/60 s make two seconds, longer than either clip, so the Walk event at 0.5
        // s is passed here and its report stays out of the measurement.
        for (int frame = 0; frame < 120; ++frame) {
            _engine->Tick(1.0f / 60.0f); // binds, and every animator reports its unreceived event once
        }
    }
    ~BenchScene() {
        // The engine goes before its assets folder does. Left to member destruction, it would
        // outlive this body and the folder with it.
        _engine.reset();
        std::error_code error;
        // The error_code overload reports failure without a filesystem exception, which must not
        // leave a destructor; a folder that cannot be removed is left behind.
        std::filesystem::remove_all(_root, error);
    }
    engine::Engine& Engine() { return *_engine; }

private:
    std::filesystem::path _root;
    std::unique_ptr<engine::Engine> _engine;
};

// Call this after the timing loop, when iterations() holds the final count. For example, 30
// allocations over 1000 iterations give 0.03 allocs/step.
void Report(benchmark::State& state, size_t allocations) {
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // One item is one object stepped, so 1000 iterations over 500 objects count as 500000 and
    // rates compare across object counts.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Scene building and warm-up happen before the loop, so they are neither timed nor counted. The
// loop drives the animation module directly instead of Tick, which leaves the rest of the frame
// out.
void BM_AnimatorStep(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), true);
    auto* animation = scene.Engine().GetModule<engine::anim::Animation>();
    // The counter covers the whole process, so only the difference from this snapshot belongs to
    // the loop.
    const size_t before = AllocationCount();
    for (auto _ : state) {
        animation->OnAnimate(1.0f / 60.0f);
    }
    // The difference is computed before Report's body runs, so what Report allocates for its
    // counters is not included.
    Report(state, AllocationCount() - before);
}
// Each Arg is the object count, read back through state.range(0).
BENCHMARK(BM_AnimatorStep)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// Same scheme as BM_AnimatorStep, but passing false gives the scene tweens in place of Animators,
// and only the tween pass is timed.
void BM_TweenStep(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), false);
    auto* tweens = scene.Engine().GetModule<engine::tween::Tweens>();
    const size_t before = AllocationCount();
    for (auto _ : state) {
        tweens->OnTween(1.0f / 60.0f);
    }
    Report(state, AllocationCount() - before);
}
BENCHMARK(BM_TweenStep)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
