/*
 * Checks that the UI redoes layout and mesh work only when something really changed, and that the
 * geometry it keeps equals a fresh build. The fixture builds one small canvas, and each test takes
 * a copy of the running counters in UiStats, makes a change or none, runs Frame and compares the
 * differences. Drawn and Batching flatten the draw list into plain vectors, so two frames can be
 * compared with a single equality. The counters only move as frames run, so the order of snapshot,
 * change and Frame matters throughout.
 */
#include "UiTestContext.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <functional>
#include <vector>

using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::ImageType;
using engine::ui::RectTransform;
using engine::ui::Slider;
using engine::ui::Text;

namespace {

/// A HUD-like canvas: a panel, a label, a filled bar driven by a slider and a tinted button.
class LayoutOnChangeTest : public UiTestContext {
protected:
    // The members initialise in declaration order, before SetUp runs: the canvas must come first
    // because the boxes are created under it, and the two components last because they attach to
    // those objects.
    engine::scene::Object& canvas = MakeCanvas();
    engine::scene::Object& panel = MakeBox(canvas, "Panel", {0, 300}, 200);
    engine::scene::Object& label =
        MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
    engine::scene::Object& bar = MakeBox(canvas, "Bar", {0, -300}, 300);
    engine::scene::Object& button = MakeBox(canvas, "Button", {0, -600}, 100);
    Text& text = label.AddComponent<Text>();
    Slider& slider = bar.AddComponent<Slider>();

    // Gives every graphic a visible starting state and draws it once, so the tests start from a
    // built mesh. The slider starts at half, which leaves room for a later value to change the
    // filled bar.
    void SetUp() override {
        UiTestContext::SetUp();
        text.SetText("12");
        auto& fill = *bar.GetComponent<Image>();
        fill.Type = ImageType::Filled;
        slider.FillImage = &fill;
        slider.SetValue(0.5f);
        button.AddComponent<Button>().TargetGraphic = button.GetComponent<Image>();
        Frame();
    }

    /// Positions, texture coordinates and colours of every vertex drawn.
    std::vector<float> Drawn() const {
        // Eight floats go in per vertex, so a single quad adds 32 values. A change in position,
        // texture coordinates or colour therefore shows up as an unequal vector.
        std::vector<float> values;
        for (const auto& v : ui.DrawList().Vertices) {
            values.insert(values.end(), {v.Position.x, v.Position.y, v.Uv.x, v.Uv.y, v.Color.r, v.Color.g,
                                         v.Color.b, v.Color.a});
        }
        return values;
    }
    /// The indices and the batches (image, first index, count).
    std::vector<uint64_t> Batching() const {
        // The image enters as its address, so batches compare by image identity and not by
        // content. Such values are meaningful only within one run.
        const auto& list = ui.DrawList();
        std::vector<uint64_t> values(list.Indices.begin(), list.Indices.end());
        for (const auto& batch : list.Batches) {
            values.insert(values.end(), {reinterpret_cast<uintptr_t>(batch.Image.get()), batch.FirstIndex,
                                         batch.IndexCount});
        }
        return values;
    }
};

TEST_F(LayoutOnChangeTest, AnUnchangedUiIsComparedButNeitherLaidOutAgainNorRebuilt) {
    // This extra frame absorbs anything still pending from SetUp, so that the ten counted frames
    // start from a settled state.
    Frame();
    const engine::ui::UiStats before = ui.Stats();
    const std::vector<float> drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    // The slider and the button write their parts every frame; equal values are no change. With
    // no press beginning or ending, only the render pass lays out.
    EXPECT_EQ(ui.Stats().LayoutPasses, before.LayoutPasses + 10);
    // A pass still runs each frame to compare the inputs, which is why LayoutPasses rises by ten
    // while the counts of changes and mesh builds stay put.
    EXPECT_EQ(ui.Stats().LayoutChanges, before.LayoutChanges);
    EXPECT_EQ(ui.Stats().MeshBuilds, before.MeshBuilds);
    EXPECT_EQ(Drawn(), drawn);
}

TEST_F(LayoutOnChangeTest, EachKindOfChangeIsDrawnTheNextFrameAndThenHoldsStill) {
    struct Case {
        const char* What;
        bool ChangesLayout; // and so draws every graphic again; else only the one that changed
        std::function<void()> Change;
    };
    // The cases run in order on the same objects and their effects add up. "Object active again"
    // needs the case before it, and the fill origin shows only because the slider was left at 0.8,
    // with part of the bar empty.
    const Case cases[] = {
        {"text", false, [&] { text.SetText("1234"); }},
        {"font size", false, [&] { text.FontSize = 60.0f; }},
        {"alignment", false, [&] { text.Alignment = engine::ui::TextAlignment::MiddleCenter; }},
        {"colour", false,
         [&] {
             panel.GetComponent<Image>()->Color = {1, 0, 0, 1};
         }},
        {"slider value (fill amount)", false, [&] { slider.SetValue(0.8f); }},
        {"fill origin", false, [&] { bar.GetComponent<Image>()->FillOrigin = 1; }},
        {"button tint", false, [&] { button.GetComponent<Button>()->Interactable = false; }},
        {"anchored position", true, [&] { panel.GetComponent<RectTransform>()->AnchoredPosition.x += 50; }},
        {"size delta", true,
         [&] {
             panel.GetComponent<RectTransform>()->SizeDelta = {80, 80};
         }},
        {"local scale", true, [&] { panel.GetTransform().LocalScale = glm::vec3(2.0f); }},
        {"object inactive", true, [&] { panel.SetActive(false); }},
        {"object active again", true, [&] { panel.SetActive(true); }},
        {"graphic disabled", true, [&] { label.GetComponent<Text>()->SetEnabled(false); }},
        {"graphic enabled again", true, [&] { label.GetComponent<Text>()->SetEnabled(true); }},
        {"canvas group alpha", true, [&] { canvas.AddComponent<CanvasGroup>().Alpha = 0.5f; }},
        {"screen size", true, [&] { ui.SetScreenSize(1080, 1920); }},
        {"new element", true,
         [&] {
             MakeBox(canvas, "Late", {200, 0}, 50);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // This is a copy taken before the change, so the subtractions below count only the work of
        // the next frame.
        const engine::ui::UiStats before = ui.Stats();
        const std::vector<float> drawn = Drawn();
        c.Change();
        Frame();
        EXPECT_EQ(ui.Stats().LayoutChanges - before.LayoutChanges, c.ChangesLayout ? 1u : 0u);
        // Both kinds of change cost exactly one build. They differ in how many graphics that build
        // draws again, and the exact count of one is checked only when the layout stayed the same.
        EXPECT_EQ(ui.Stats().MeshBuilds - before.MeshBuilds, 1u);
        if (!c.ChangesLayout) {
            EXPECT_EQ(ui.Stats().GraphicsDrawn - before.GraphicsDrawn, 1u);
        }
        EXPECT_NE(Drawn(), drawn) << "the draw list is stale";
        const engine::ui::UiStats after = ui.Stats();
        // A second frame with no further change must leave the counters alone, which shows that
        // the change was consumed and is not reported again.
        Frame();
        EXPECT_EQ(ui.Stats().LayoutChanges, after.LayoutChanges);
        EXPECT_EQ(ui.Stats().MeshBuilds, after.MeshBuilds);

        // What the frame kept equals a build of every graphic from scratch (a screen one pixel
        // wider and back forces one).
        const std::vector<float> kept = Drawn();
        const std::vector<uint64_t> keptBatching = Batching();
        const glm::vec2 screen = ui.ScreenSize();
        // A 540 pixel wide screen becomes 541 and then 540 again. The frame in between is needed:
        // without it the sizes would be back to the last laid-out values before any frame saw a
        // difference.
        ui.SetScreenSize(static_cast<int>(screen.x) + 1, static_cast<int>(screen.y));
        Frame();
        ui.SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        // Taken after the wider frame, so only the rebuild at the original size is counted.
        const engine::ui::UiStats full = ui.Stats();
        Frame();
        // The fixture has four graphics, so three remain while the panel is inactive or the
        // label's text is disabled.
        EXPECT_GE(ui.Stats().GraphicsDrawn - full.GraphicsDrawn, 3u); // all shown (one may be off)
        EXPECT_EQ(Drawn(), kept);
        EXPECT_EQ(Batching(), keptBatching);
    }
}

TEST_F(LayoutOnChangeTest, AMovedRectIsDrawnWhereItWentAndHitWhereItIsNow) {
    auto& rect = *panel.GetComponent<RectTransform>();
    // The rectangle is x, y, width and height in pixels with y pointing up. For this panel it is
    // {220, 580, 100, 100}, which puts the centre at (270, 630).
    const glm::vec4 was = rect.ScreenRect();
    const glm::vec2 centre(was.x + was.z / 2, was.y + was.w / 2);
    ASSERT_EQ(ui.Raycast(centre), &panel);
    rect.AnchoredPosition.x += 100; // 50 pixels at half the reference resolution
    Frame();
    EXPECT_EQ(ui.Raycast(centre + glm::vec2(50, 0)), &panel);
    // After the move the panel spans x 270 to 370. The probe at 225 lies inside the old span of
    // 220 to 320 but outside the new one, so a stale hit area would fail here.
    EXPECT_NE(ui.Raycast(centre - glm::vec2(45, 0)), &panel);
    // The panel is the first graphic drawn: its quad's corners moved by the same 50 pixels.
    const auto& vertices = ui.DrawList().Vertices;
    ASSERT_GE(vertices.size(), 4u);
    // Taking the smallest x of the four corners finds the left edge whatever order the quad's
    // vertices are written in.
    float left = vertices[0].Position.x;
    for (size_t i = 1; i < 4; ++i) {
        left = std::min(left, vertices[i].Position.x);
    }
    EXPECT_FLOAT_EQ(left, was.x + 50);
}

} // namespace
