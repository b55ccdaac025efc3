// Heap allocations in steady frames of the stress yard, counted by the benchmarks' replacement of
// the global allocation functions (bench/common/AllocationHook), which this test program links
// instead of the unit tests' plain allocator.

#include "bench/common/AllocationHook.h"
#include "bench/frame/SandboxRun.h"
#include "engine/platform/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using frame_bench::SandboxRun;

/// The allocations `work` makes, each listed with its stack in the failure message.
std::string AllocationsIn(const std::function<void()>& work, size_t& count) {
    const size_t before = bench::AllocationCount();
    bench::StartRecordingSites();
    work();
    bench::StopRecordingSites();
    count = bench::AllocationCount() - before;
    std::string where;
    size_t recorded = 0;
    for (const bench::AllocationSite& site : bench::RecordedSites(100000)) {
        recorded += site.Count;
        where += "\n" + std::to_string(site.Count) + " from:";
        for (size_t i = 0; i < site.Frames.size() && i < 8; ++i) {
            where += "\n    " + site.Frames[i];
        }
    }
    if (recorded < count) {
        where += "\n" + std::to_string(count - recorded) + " more, their stacks not recorded";
    }
    return where;
}

std::string AllocationsIn(SandboxRun& run, int frames, size_t& count) {
    return AllocationsIn([&] { run.Frames(frames); }, count);
}

std::unique_ptr<SandboxRun> SettledStressYard() {
    SandboxRun::Options options;
    options.Assets = std::string(GG_SOURCE_DIR) + "/assets";
    options.Stress = true;
    options.SettleFrames = 300; // physics running: the pile comes to rest
    auto run = std::make_unique<SandboxRun>(options);
    run->StartGame();
    run->Frames(2);
    return run;
}

TEST(SteadyStressFrame, IdleHoldAndPullStartFramesAllocateNothing) {
    std::unique_ptr<SandboxRun> run = SettledStressYard();
    size_t count = 0;

    // Nobody touches the screen.
    std::string where = AllocationsIn(*run, 30, count);
    EXPECT_EQ(count, 0u) << "idle frames allocated:" << where;

    // The press: the gun starts pulling, coins slide to the player and their pickup effects are
    // taken from the pools, springs are hung on what the gun catches.
    run->PointerDown();
    where = AllocationsIn(*run, 15, count);
    EXPECT_EQ(count, 0u) << "pull-start frames allocated:" << where;

    // Held for a while.
    where = AllocationsIn(*run, 60, count);
    EXPECT_EQ(count, 0u) << "hold frames allocated:" << where;
    run->PointerUp();
}

// What the level holds but does not show yet: a HUD panel with a radial fill and an outlined
// counter, and a burst of sparks, on objects inactive since the load. A score in the same style
// shows from the start, as a HUD's labels do, so the counter's figures are in the glyph atlas.
constexpr const char* HiddenHudLevel = R"({"objects": [
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Score", "components": [
            {"type": "RectTransform", "AnchoredPosition": [0, 400], "SizeDelta": [300, 80]},
            {"type": "Image"},
            {"type": "Text", "Text": "0", "FontSize": 40, "OutlineWidth": 2, "ShadowOffset": [2, -2]}]},
        {"name": "Hud", "active": false, "components": [
            {"type": "RectTransform", "SizeDelta": [300, 300]},
            {"type": "Image", "Type": "Filled", "FillMethod": "Radial360", "FillAmount": 0.1}],
         "children": [{"name": "Count", "components": [
            {"type": "RectTransform", "SizeDelta": [300, 80]},
            {"type": "Text", "Text": "0", "FontSize": 40, "OutlineWidth": 2, "ShadowOffset": [2, -2]}]}]}]},
    {"name": "Sparks", "active": false, "components": [
        {"type": "ParticleSystem", "Looping": false, "Duration": 0.5, "EmissionRate": 0,
         "Bursts": [{"Time": 0, "Count": 40}], "StartLifetime": [0.4, 0.6]}]}
]})";

TEST(SteadyFrame, WhatTheLevelHeldInactiveShowsWithoutAllocating) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("alloc-hidden-hud-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << HiddenHudLevel;
    engine::Engine engine(std::filesystem::path(GG_SOURCE_DIR) / "assets");
    ASSERT_TRUE(engine.Scenes().LoadSceneFile(file.string()));
    std::filesystem::remove(file);
    for (int i = 0; i < 3; ++i) {
        engine.Tick(1.0f / 60.0f);
    }
    // Activation walks children on a stack the whole program shares, which grows on its first
    // deep walk; the stress yard's run does that walk when this test runs after it.
    engine::scene::Object* ui = engine.Scenes().FindObject("UI");
    ASSERT_TRUE(ui);
    ui->SetActive(false);
    ui->SetActive(true);
    engine::scene::Object* hud = engine.Scenes().FindObject("UI/Hud");
    engine::scene::Object* sparks = engine.Scenes().FindObject("Sparks");
    ASSERT_TRUE(hud && sparks);
    auto* fill = hud->GetComponent<engine::ui::Image>();
    auto* counter = engine.Scenes().FindObject("UI/Hud/Count")->GetComponent<engine::ui::Text>();
    auto* burst = sparks->GetComponent<engine::render::ParticleSystem>();
    const engine::ui::UiModule* module = engine.GetModule<engine::ui::UiModule>();
    ASSERT_TRUE(fill && counter && burst && module);
    const size_t shownBefore = module->DrawList().Vertices.size();
    size_t mostParticles = 0;
    size_t mostShown = 0;
    const std::string figures[] = {"7", "48", "315", "2760", "31415", "271828", "1618033"};

    size_t count = 0;
    const std::string where = AllocationsIn(
        [&] {
            // Shown for the first time; the fill sweeps past every corner and the counter grows.
            hud->SetActive(true);
            sparks->SetActive(true);
            for (int frame = 0; frame < 40; ++frame) {
                fill->FillAmount = 0.1f + 0.022f * static_cast<float>(frame);
                counter->SetText(figures[frame % std::size(figures)]);
                engine.Tick(1.0f / 60.0f);
                mostParticles = std::max(mostParticles, burst->ParticleCount());
                mostShown = std::max(mostShown, module->DrawList().Vertices.size());
            }
        },
        count);
    EXPECT_EQ(count, 0u) << "showing the hidden HUD and sparks allocated:" << where;
    EXPECT_EQ(mostParticles, 40u) << "the sparks burst";
    EXPECT_GT(mostShown, shownBefore + 9 * 4 * 4) << "the panel and the outlined counter are drawn";
}

} // namespace
