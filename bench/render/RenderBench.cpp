// CPU cost of building and submitting one frame of 500 instanced boxes (5 colours) and 200 live
// particles: with the null renderer (headless) and, when a display (or Xvfb) is there, with the
// OpenGL renderer. Counters report the draw calls, batches and particles per frame.
//   bench_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "bench/common/ConsoleReport.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace {

using namespace engine::render;

/// An engine on an empty assets folder with the benchmark scene built in code.
class BenchScene {
public:
    // Builds the whole scene and runs it once, so the benchmarks start with the objects in place
    // and the particles already emitted.
    BenchScene()
        : _root(std::filesystem::temp_directory_path() / ("gg-bench-render-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_root / "scenes");
        engine::Log::SetEcho(false);
        _engine = std::make_unique<engine::Engine>(_root);
        auto& scenes = _engine->Scenes();
        engine::scene::Object& camera = scenes.CreateObject("Camera");
        camera.Tag = "MainCamera";
        camera.GetTransform().LocalPosition = {0, 30, -30};
        camera.GetTransform().SetEulerAngles({40, 0, 0});
        camera.AddComponent<Camera>();
        engine::scene::Object& sun = scenes.CreateObject("Sun");
        sun.GetTransform().SetEulerAngles({50, 30, 0});
        sun.AddComponent<Light>();
        const glm::vec4 colours[] = {{0.9f, 0.5f, 0.3f, 1},
                                     {0.3f, 0.6f, 0.9f, 1},
                                     {0.5f, 0.8f, 0.4f, 1},
                                     {0.9f, 0.8f, 0.3f, 1},
                                     {0.7f, 0.7f, 0.75f, 1}};
        for (int i = 0; i < 500; ++i) {
            engine::scene::Object& box = scenes.CreateObject("Box");
            // A grid of 25 by 10 boxes in two layers, 1.5 apart, with x from -18 to 18. Box 260 is
            // the eleventh of the first row in the upper layer: x = 10 * 1.5 - 18 = -3, y = 1.5, z
            // = 0.
            box.GetTransform().LocalPosition = {float(i % 25) * 1.5f - 18.0f, 0.5f + float(i / 250),
                                                float(i / 25 % 10) * 1.5f};
            auto& renderer = box.AddComponent<MeshRenderer>();
            renderer.SetMesh(Primitives::Get(PrimitiveType::Box));
            // Colours repeat every five boxes, giving 100 boxes of each.
            renderer.SetColor(colours[i % 5]);
        }
        engine::scene::Object& fx = scenes.CreateObject("Fx");
        auto& particles = fx.AddComponent<ParticleSystem>();
        particles.MaxParticles = 200;
        // With no steady emission, the single burst of 200 fills the system to its maximum, and
        // the lifetime of a million seconds keeps the number constant through a run.
        particles.EmissionRate = 0;
        particles.Bursts = {{0.0f, 200}};
        particles.StartLifetime = {1e6f, 1e6f};
        particles.Shape = ParticleShape::Sphere;
        _engine->Tick(1.0f / 60.0f);
        Render().OnAnimate(0.1f);
    }
    ~BenchScene() {
        // The engine goes before the folder it was opened on. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        _engine.reset();
        std::error_code error;
        std::filesystem::remove_all(_root, error);
    }
    RenderModule& Render() { return *_engine->GetModule<RenderModule>(); }

private:
    std::filesystem::path _root;
    std::unique_ptr<engine::Engine> _engine;
};

// Call after the loop: the counters are the module's stats as they stand then, not averages over
// the iterations.
void Report(benchmark::State& state, RenderModule& render) {
    const RenderStats& stats = render.Stats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["batches"] = stats.Batches;
    state.counters["instances"] = stats.Instances;
    state.counters["particles"] = stats.Particles;
}

void NullRendererFrame(benchmark::State& state) {
    BenchScene scene;
    // No backend is set, so the module keeps the one it started with and the case needs no window.
    RenderModule& render = scene.Render();
    for (auto _ : state) {
        render.OnRender();
        benchmark::DoNotOptimize(render.Stats().DrawCalls);
    }
    Report(state, render);
}
BENCHMARK(NullRendererFrame)->Unit(benchmark::kMicrosecond);

void ParticleStep200(benchmark::State& state) {
    BenchScene scene;
    RenderModule& render = scene.Render();
    for (auto _ : state) {
        // The step is tiny so that particles do not age out: even a million iterations advance
        // only 100 s of their 1,000,000 s lifetime.
        render.OnAnimate(1e-4f);
    }
    Report(state, render);
}
BENCHMARK(ParticleStep200)->Unit(benchmark::kMicrosecond);

void GlRendererFrame(benchmark::State& state) {
    std::string error;
    // Opened before the renderer is made, since GL calls need a current context. Without a display
    // the case is skipped and the other benchmarks still run.
    auto window = engine::platform::Window::Open({"bench_render", 540, 960, false, false, false}, error);
    if (!window) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    {
        // The inner scope destroys the renderer and the scene while the window is still open.
        BenchScene scene;
        GlRenderer renderer(window->IsGles());
        if (!renderer.Initialize()) {
            state.SkipWithError("the GL renderer did not start");
            return;
        }
        RenderModule& render = scene.Render();
        render.SetBackend(&renderer);
        render.OnRender(); // uploads once
        // Waits for the first frame and its uploads, so the first timed frame does not pay for
        // them.
        glFinish();
        for (auto _ : state) {
            render.OnRender();
            // GPU time (software rasterising under Xvfb) is not what this measures.
            state.PauseTiming();
            // Also empties the GL queue, so the next timed OnRender does not wait behind this
            // frame's work.
            glFinish();
            state.ResumeTiming();
        }
        Report(state, render);
        // Taken from the last frame only and turned from nanoseconds into microseconds: 250,000
        // becomes 250.
        state.counters["submit_us"] = static_cast<double>(render.Stats().SubmitNs) / 1e3;
        // The renderer is a local declared after the scene and so is destroyed first; the module
        // must let go of its pointer before that.
        render.SetBackend(nullptr);
    }
}
BENCHMARK(GlRendererFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
