#include "UiTestContext.h"

#include "engine/core/Log.h"
#include "engine/ui/Joystick.h"

#include <tuple>

using engine::ui::Joystick;
using engine::ui::JoystickAxis;
using engine::ui::RectTransform;

namespace {

/// A full-screen transparent touch area with a 200-unit base in the middle of the screen: on the
/// 540 x 960 screen (canvas scale 0.5) the base's centre is at pixel (270, 480) and its rim 50
/// pixels away.
class JoystickTest : public UiTestContext {
protected:
    static constexpr glm::vec2 Centre{270, 480};
    static constexpr float Rim = 50; // pixels

    engine::scene::Object& canvas = MakeCanvas();
    engine::scene::Object& area = MakeRect(canvas, "Joystick", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::scene::Object& background = MakeBox(area, "Background", {0, 0}, 200);
    engine::scene::Object& handle = MakeBox(background, "Handle", {0, 0}, 80);
    Joystick& stick = area.AddComponent<Joystick>();

    void SetUp() override {
        UiTestContext::SetUp();
        area.AddComponent<engine::ui::Image>().Color = glm::vec4(0.0f);
        stick.Background = background.GetComponent<RectTransform>();
        stick.Handle = handle.GetComponent<RectTransform>();
        Frame(); // Start
    }
    glm::vec2 HandleAt() const { return handle.GetComponent<RectTransform>()->AnchoredPosition; }
    /// Presses at an offset from the centre in rim units, reads the axes, releases.
    glm::vec2 AxesFor(glm::vec2 offset) {
        Press(Centre + offset * Rim);
        const glm::vec2 axes = stick.Direction();
        Release(Centre + offset * Rim);
        return axes;
    }
};

TEST_F(JoystickTest, ThePressIsTheFirstDragAndTheInputIsInHalfSizesOfTheBase) {
    Press(Centre + glm::vec2(Rim * 0.5f, -Rim * 0.25f));
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(stick.Vertical(), -0.25f);
    EXPECT_EQ(HandleAt(), glm::vec2(50, -25)) << "the handle follows in the base's own units";

    Move(Centre + glm::vec2(Rim * 3, 0)); // far beyond the rim
    EXPECT_FLOAT_EQ(stick.Horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(stick.Vertical(), 0.0f);
    EXPECT_EQ(HandleAt(), glm::vec2(100, 0)) << "held at the rim";

    Move(Centre + glm::vec2(-Rim * 3, Rim * 4)); // length 5: shortened to 1
    EXPECT_NEAR(stick.Horizontal(), -0.6f, 1e-6f);
    EXPECT_NEAR(stick.Vertical(), 0.8f, 1e-6f);

    Release(Centre + glm::vec2(-Rim * 3, Rim * 4));
    EXPECT_EQ(stick.Input(), glm::vec2(0.0f));
    EXPECT_EQ(HandleAt(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, AStickPutAwayMidPressLetsGo) {
    Press(Centre + glm::vec2(Rim * 0.5f, 0));
    area.SetActive(false); // the release that follows never reaches it
    Release(Centre);
    EXPECT_EQ(stick.Input(), glm::vec2(0.0f));
    EXPECT_EQ(HandleAt(), glm::vec2(0.0f));
    area.SetActive(true);
    EXPECT_EQ(stick.Input(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, TheCanvasScaleSetsHowFarTheRimIsOnScreen) {
    ui.SetScreenSize(1080, 1920); // canvas scale 1: the rim is 100 pixels out
    Press(glm::vec2(540, 960) + glm::vec2(Rim, 0));
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    Release(glm::vec2(540, 960));

    area.GetTransform().LocalScale = glm::vec3(2, 2, 1); // a scaled parent doubles the base on screen
    Press(glm::vec2(540, 960) + glm::vec2(Rim, 0));
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.25f);
    Release(glm::vec2(540, 960));
}

TEST_F(JoystickTest, DeadZoneAxesAndHandleRange) {
    stick.SetDeadZone(0.3f);
    EXPECT_EQ(AxesFor({0.25f, 0}), glm::vec2(0.0f)) << "inside the dead zone";
    EXPECT_EQ(AxesFor({0.35f, 0}), glm::vec2(0.35f, 0.0f));

    stick.SetDeadZone(0.0f);
    stick.Axes = JoystickAxis::Horizontal;
    EXPECT_EQ(AxesFor({0.5f, 0.5f}), glm::vec2(0.5f, 0.0f));
    stick.Axes = JoystickAxis::Vertical;
    EXPECT_EQ(AxesFor({0.5f, 0.5f}), glm::vec2(0.0f, 0.5f));
    stick.Axes = JoystickAxis::Both;

    stick.SetHandleRange(0.5f);
    Press(Centre + glm::vec2(Rim, 0));
    EXPECT_EQ(HandleAt(), glm::vec2(50, 0)) << "the handle travels half as far; the axis does not change";
    EXPECT_FLOAT_EQ(stick.Horizontal(), 1.0f);
    Release(Centre);

    // Editor values out of range are taken in.
    stick.SetHandleRange(-2.0f);
    EXPECT_EQ(stick.HandleRange(), 2.0f);
    stick.SetDeadZone(1.5f);
    EXPECT_EQ(stick.DeadZone(), 1.0f);
    stick.SetDeadZone(-1.0f);
    EXPECT_EQ(stick.DeadZone(), 0.0f);
}

TEST_F(JoystickTest, SnappingGivesWholeAxisValuesByDirection) {
    stick.SnapX = stick.SnapY = true;
    // offset, snapped (horizontal, vertical)
    const std::tuple<glm::vec2, glm::vec2> cases[] = {
        {{0.3f, 0.05f}, {1, 0}},    // nearly along x: only the horizontal axis
        {{0.05f, -0.3f}, {0, -1}},  // nearly along -y
        {{-0.5f, 0.5f}, {-1, 1}},   // diagonal: both
        {{0.6f, 0.2f}, {1, 0}},     // 72 degrees from up: within 22.5 of level, so no vertical
        {{0.6f, 0.4f}, {1, 1}},     // 56 degrees from up: both
        {{0.3f, 0.6f}, {1, 1}},     // 27 degrees from up: both
        {{0.0f, 0.0f}, {0, 0}},
    };
    for (const auto& [offset, snapped] : cases) {
        EXPECT_EQ(AxesFor(offset), snapped) << offset.x << "," << offset.y;
    }
    stick.Axes = JoystickAxis::Horizontal;
    EXPECT_EQ(AxesFor({-0.1f, 0.9f}), glm::vec2(-1, 0)) << "one axis snaps by sign alone";
}

TEST_F(JoystickTest, AScreenPointBecomesTheBasesAnchoredPosition) {
    EXPECT_EQ(stick.ScreenPointToAnchoredPosition(Centre + glm::vec2(50, 100)), glm::vec2(100, 200));
    EXPECT_EQ(stick.ScreenPointToAnchoredPosition({0, 0}), glm::vec2(-540, -960));
}

TEST_F(JoystickTest, WithoutItsPartsItGivesNoInputAndSaysSoOnce) {
    engine::LogCapture log;
    engine::scene::Object& bare = MakeRect(canvas, "Bare", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    bare.AddComponent<engine::ui::Image>();
    Joystick& broken = bare.AddComponent<Joystick>();
    Frame();
    Press(Centre + glm::vec2(Rim, 0));
    Move(Centre + glm::vec2(Rim, Rim));
    Release(Centre);
    EXPECT_EQ(broken.Input(), glm::vec2(0.0f));
    EXPECT_EQ(broken.ScreenPointToAnchoredPosition(Centre), glm::vec2(0.0f));
    int lines = 0;
    for (const std::string& line : log.Lines()) {
        lines += line.find("Joystick on 'Canvas/Bare' needs its Background and Handle") != std::string::npos;
    }
    EXPECT_EQ(lines, 1);
}

} // namespace
