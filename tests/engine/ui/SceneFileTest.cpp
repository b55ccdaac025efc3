/*
 * Checks widgets that come from data files: bindings called by name, slider values, fields set as
 * raw floats, drawn glyphs, and a demo panel with its frame cost. SceneFileTest loads one scene
 * and runs a frame before each test, so objects can be found by path and hit at fixed pixel
 * positions. DemoPanelTest creates its template inside each test, because log capture and
 * allocation counting must start at a chosen moment.
 */
#include "UiTestContext.h"
#include "tests/engine/ecs/AllocationCounter.h"

#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Slider;
using engine::ui::Text;

namespace {

class SceneFileTest : public UiTestContext {
protected:
    void SetUp() override {
        UiTestContext::SetUp();
        // A failed load ends SetUp at once, and GoogleTest then skips the test body, so the
        // lookups by path do not run on a missing scene.
        ASSERT_TRUE(scenes.LoadSceneFile(GG_SOURCE_DIR "/tests/fixtures/ui/Widgets.json"));
        Frame();
    }
    void Tap(glm::vec2 at) {
        Press(at);
        Release(at);
    }
    // Looks the object up on every call and expects the scene to have it, with a Text component.
    Text& Label() { return *scenes.FindObject("Canvas/Label")->GetComponent<Text>(); }
};

TEST_F(SceneFileTest, AButtonCallsTheReflectedMethodItIsBoundToByName) {
    Tap({270, 280}); // Apply: SetText("after") on the label's Text
    EXPECT_EQ(Label().GetText(), "after");
    Tap({270, 130}); // Broadcast: SetText("sent") on whichever component of the label has it
    EXPECT_EQ(Label().GetText(), "sent");

    engine::LogCapture log;
    // The error is expected here, so its echo is turned off for this one tap and turned on again
    // before the checks.
    engine::Log::SetEcho(false);
    Tap({270, 780}); // Broken: no such method
    engine::Log::SetEcho(true);
    EXPECT_TRUE(log.Contains("Button Canvas/Broken: Text has no method Explode"))
        << "the log names the button";
    EXPECT_EQ(Label().GetText(), "sent");
}

TEST_F(SceneFileTest, SliderValuesAreClampedWhateverTheFieldOrderAndDriveTheFill) {
    Slider& slider = *scenes.FindObject("Canvas/Slider")->GetComponent<Slider>();
    RectTransform& fill = *scenes.FindObject("Canvas/Slider/Fill")->GetComponent<RectTransform>();
    // Values are kept within the range, so a value read first must not be cut to the maximum that
    // held before the file's own maximum was read.
    EXPECT_EQ(slider.GetValue(), 75.0f) << "Value came before MaxValue in the file";
    EXPECT_FLOAT_EQ(fill.AnchorMax.x, 0.75f);

    slider.SetValue(250.0f);
    EXPECT_EQ(slider.GetValue(), 100.0f);
    slider.MaxValue = 200.0f; // a direct field change shows in the next frame
    Frame();
    // The value stays at 100 while the maximum doubles, so the fill drops to 100 / 200.
    EXPECT_FLOAT_EQ(fill.AnchorMax.x, 0.5f);
    EXPECT_NEAR(fill.ScreenRect().z, 150.0f, 1e-3f) << "half of the 300 pixel slider";

    // The slider spans x 120 to 420, so this press would give about 187 if it were accepted. The
    // unchanged 100 therefore shows that it was ignored.
    Tap({400, 430}); // not interactable: a press leaves the value alone
    EXPECT_EQ(slider.GetValue(), 100.0f);
    slider.Interactable = true;
    // 345 is 225 pixels from the left edge, and 225 / 300 of the maximum 200 is 150.
    Tap({270 + 75, 430}); // three quarters along the slider
    EXPECT_NEAR(slider.GetValue(), 150.0f, 1e-3f);
}

TEST_F(SceneFileTest, AnimationsCanDriveColourAndFillAmountAsFloats) {
    Image& image = *scenes.FindObject("Canvas/Slider/Fill")->GetComponent<Image>();
    const engine::scene::TypeInfo& type = *image.GetTypeInfo();
    const engine::scene::FieldInfo* color = type.FindField("Color");
    const engine::scene::FieldInfo* fill = type.FindField("FillAmount");
    ASSERT_NE(color, nullptr);
    ASSERT_NE(fill, nullptr);
    // The counts are asserted first because SetFloats gets a bare pointer, and the arrays below
    // must hold as many floats as the field takes.
    ASSERT_EQ(color->FloatCount, 4);
    ASSERT_EQ(fill->FloatCount, 1);
    const float rgba[] = {1.0f, 0.5f, 0.25f, 0.5f};
    color->SetFloats(image, rgba);
    const float amount = 0.3f;
    fill->SetFloats(image, &amount);
    EXPECT_EQ(image.Color, glm::vec4(1.0f, 0.5f, 0.25f, 0.5f));
    EXPECT_EQ(image.FillAmount, 0.3f);
}

} // namespace

namespace {

TEST_F(SceneFileTest, TextDrawsGlyphsRasterisedAtTheirScreenSize) {
    Label().SetText("重力 gun");
    Frame();
    const auto atlas = ui.Resources().Atlas().Image();
    const auto& list = ui.DrawList();
    size_t quads = 0;
    // Both limits start inverted, so the first vertex visited replaces them.
    float low = 1e9f, high = -1e9f;
    for (const auto& batch : list.Batches) {
        // Glyph quads are recognised by the atlas image, which keeps the other widgets of the
        // scene out of the count and the measured height.
        if (batch.Image != atlas) {
            continue;
        }
        quads += batch.IndexCount / 6;
        for (uint32_t i = batch.FirstIndex; i < batch.FirstIndex + batch.IndexCount; ++i) {
            low = std::min(low, list.Vertices[list.Indices[i]].Position.y);
            high = std::max(high, list.Vertices[list.Indices[i]].Position.y);
        }
    }
    EXPECT_EQ(quads, 5u) << "one quad per visible character, none for the space";
    // 40 units at half scale: 20 pixels per em, so the line's ink is about that tall.
    EXPECT_GT(high - low, 10.0f);
    EXPECT_LT(high - low, 26.0f);
    size_t inked = 0;
    // Starts at the fourth byte of the first pixel and steps by four, so only the alpha channel is
    // counted.
    for (size_t i = 3; i < atlas->Pixels.size(); i += 4) {
        inked += atlas->Pixels[i] > 0;
    }
    EXPECT_GT(inked, 100u) << "the glyphs are in the atlas";
}

} // namespace

namespace {

class DemoPanelTest : public UiTestContext {};

TEST_F(DemoPanelTest, TheDemoPanelTemplateDrawsCleanlyAndItsButtonWorks) {
    // Capturing starts before the template is loaded, so messages from loading, creating and
    // drawing are all included.
    engine::LogCapture log;
    auto* prefab = engine.Assets().LoadAs<engine::scene::Template>("templates/ui/DemoPanel.json");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(scenes.Instantiate(*prefab), nullptr);
    Frame();
    // The streamed part is evaluated only when the check fails, so the first line is not read from
    // an empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front(); // every sprite and the font loaded
    EXPECT_GE(ui.DrawList().Batches.size(), 4u);

    engine::scene::Object* fire = scenes.FindObject("DemoUI/Panel/Fire");
    ASSERT_NE(fire, nullptr);
    const glm::vec4 rect = fire->GetComponent<RectTransform>()->ScreenRect();
    Press({rect.x + rect.z / 2, rect.y + rect.w / 2});
    Release({rect.x + rect.z / 2, rect.y + rect.w / 2});
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(scenes.FindObject("DemoUI/Panel/Body")->GetComponent<Text>()->GetText().rfind("发射！", 0), 0u);
}

TEST_F(DemoPanelTest, ASteadyUiFrameDoesNotAllocate) {
    if (!ecs_test::AllocationCounter::IsInstalled()) {
        GTEST_SKIP() << "another allocation replacement is linked in";
    }
    auto* prefab = engine.Assets().LoadAs<engine::scene::Template>("templates/ui/DemoPanel.json");
    ASSERT_NE(prefab, nullptr);
    scenes.Instantiate(*prefab);
    Frame();
    const glm::vec4 rect = scenes.FindObject("DemoUI/Panel/Fire")->GetComponent<RectTransform>()->ScreenRect();
    // Held on the button: tint, drag routing.
    engine::input::Input::PointerPressed({rect.x + rect.z / 2, rect.y + rect.w / 2});
    // Two frames pass with the pointer held, so the press itself and its change of tint are over
    // before counting starts.
    Frame();
    Frame();
    ASSERT_TRUE(scenes.FindObject("DemoUI/Panel/Fire")->GetComponent<engine::ui::Button>()->IsHeld());
    // Created after the lookups above so that they are not counted. The UI steps are then called
    // directly, which leaves the rest of a frame out of the measurement.
    ecs_test::AllocationCounter counter;
    ui.OnInput();
    ui.OnRender();
    EXPECT_EQ(counter.Count(), 0u);
    // Guards against a count of zero that came from drawing nothing.
    EXPECT_FALSE(ui.DrawList().Vertices.empty());
}

} // namespace
