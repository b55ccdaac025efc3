// CPU cost of the UI module's frame (its input pass and its render pass) for a HUD of 24 panels,
// each an image with a label and an icon: nothing changing, and one label changing every frame
// (a counter ticking). Run from the checkout: the labels use the real fonts.
//   taskset -c 6 build/release/bench_render --benchmark_filter=Ui --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace engine::ui;

// Owns an engine and the HUD built in it, so each benchmark starts from its own scene. The
// constructor creates the whole tree and runs one frame; the benchmarks then drive the UI module
// directly, without further engine ticks.
class HudScene {
public:
    HudScene() {
        engine::Log::SetEcho(false);
        _engine = std::make_unique<engine::Engine>("assets");
        auto& scenes = _engine->Scenes();
        engine::scene::Object& canvas = scenes.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        for (int i = 0; i < 24; ++i) {
            engine::scene::Object& panel = scenes.CreateObject("Panel", &canvas);
            auto& rect = panel.AddComponent<RectTransform>();
            // Four columns by six rows, centred across: panel 0 is at (-375, -400), panel 5 at
            // (-125, -250) and panel 23 at (375, 350). The steps of 250 and 150 exceed the 240 by
            // 140 size, so neighbours keep a gap of 10.
            rect.AnchoredPosition = {float(i % 4) * 250.0f - 375.0f, float(i / 4) * 150.0f - 400.0f};
            rect.SizeDelta = {240, 140};
            panel.AddComponent<Image>().Color = {0.1f, 0.1f, 0.1f, 0.8f};
            engine::scene::Object& icon = scenes.CreateObject("Icon", &panel);
            auto& iconRect = icon.AddComponent<RectTransform>();
            iconRect.AnchorMin = iconRect.AnchorMax = {0, 0.5f};
            iconRect.AnchoredPosition = {40, 0};
            iconRect.SizeDelta = {60, 60};
            auto& fill = icon.AddComponent<Image>();
            fill.Type = ImageType::Filled;
            fill.FillAmount = 0.7f;
            engine::scene::Object& label = scenes.CreateObject("Label", &panel);
            auto& labelRect = label.AddComponent<RectTransform>();
            labelRect.AnchorMin = {0, 0};
            labelRect.AnchorMax = {1, 1};
            labelRect.SizeDelta = {-80, 0};
            labelRect.AnchoredPosition = {40, 0};
            Text& text = label.AddComponent<Text>();
            text.SetText("Coins " + std::to_string(1000 + i));
            text.FontSize = 36;
            // Overwritten on each pass, so the label that stays is the one of the last panel,
            // "Coins 1023".
            _label = &text;
        }
        // One whole frame runs here, before the timed loops, so first-frame work is not counted in
        // them.
        _engine->Tick(1.0f / 60.0f);
    }
    UiModule& Ui() { return *_engine->GetModule<UiModule>(); }
    Text& Label() { return *_label; }

private:
    std::unique_ptr<engine::Engine> _engine;
    // Not owned: it points to a component in the engine's scene, so it must not be used after
    // _engine is gone.
    Text* _label = nullptr;
};

void UiFrameSteady(benchmark::State& state) {
    HudScene scene;
    UiModule& ui = scene.Ui();
    for (auto _ : state) {
        ui.OnInput();
        ui.OnRender();
        benchmark::DoNotOptimize(ui.DrawList().Vertices.size());
    }
    state.counters["vertices"] = static_cast<double>(scene.Ui().DrawList().Vertices.size());
}
BENCHMARK(UiFrameSteady)->Unit(benchmark::kMicrosecond);

// Formatting the string and SetText are inside the timed loop, so their cost is part of the
// result.
void UiFrameOneLabelTicking(benchmark::State& state) {
    HudScene scene;
    UiModule& ui = scene.Ui();
    int count = 0;
    std::string text;
    for (auto _ : state) {
        // The number wraps after 9999 back to 0, so the label varies between 7 and 10 characters.
        text = "Coins " + std::to_string(count++ % 10000);
        scene.Label().SetText(text);
        ui.OnInput();
        ui.OnRender();
        benchmark::DoNotOptimize(ui.DrawList().Vertices.size());
    }
}
BENCHMARK(UiFrameOneLabelTicking)->Unit(benchmark::kMicrosecond);

} // namespace
