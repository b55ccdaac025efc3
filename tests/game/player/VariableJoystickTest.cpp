#include "tests/engine/ui/UiTestContext.h"

#include "game/player/VariableJoystick.h"

using engine::ui::RectTransform;

namespace {

/// A full-screen touch area on the 540 x 960 screen (canvas scale 0.5) with a 200-unit base:
/// its rim is 50 pixels from its centre. The bottom-centre rest point (270, 96) is the anchored
/// position (0, -768); the test's touch point (400, 600) is (260, 240).
class VariableJoystickTest : public UiTestContext {
protected:
    static constexpr glm::vec2 Rest{0, -768};
    static constexpr glm::vec2 Touch{400, 600};
    static constexpr glm::vec2 TouchAnchored{260, 240};
    static constexpr float Rim = 50;

    engine::scene::Object& canvas = MakeCanvas();
    VariableJoystick* stick = nullptr;
    RectTransform* base = nullptr;

    /// A fresh joystick in `mode` with its base authored at `authored`, started.
    void Make(JoystickType mode, glm::vec2 authored = {0, 0}) {
        if (stick) {
            scenes.Destroy(stick->GetObject());
        }
        engine::scene::Object& area = MakeRect(canvas, "Joystick", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        area.AddComponent<engine::ui::Image>().Color = glm::vec4(0.0f);
        engine::scene::Object& background = MakeBox(area, "Background", authored, 200);
        engine::scene::Object& handle = MakeBox(background, "Handle", {0, 0}, 80);
        stick = &area.AddComponent<VariableJoystick>();
        stick->joystickType = mode;
        base = background.GetComponent<RectTransform>();
        stick->Background = base;
        stick->Handle = handle.GetComponent<RectTransform>();
        Frame(); // Start
    }
    bool Shown() const { return base->GetObject().ActiveSelf(); }
};

TEST_F(VariableJoystickTest, StartRecordsTheAuthoredPlaceAndHidesTheBaseAtTheBottomCentre) {
    Make(JoystickType::Floating, {120, -300});
    EXPECT_EQ(stick->FixedPosition(), glm::vec2(120, -300));
    EXPECT_EQ(base->AnchoredPosition, Rest);
    EXPECT_FALSE(Shown());

    stick->SetMode(JoystickType::Fixed); // the argument is not taken: the mode stays as authored
    EXPECT_EQ(stick->joystickType, JoystickType::Floating);
    EXPECT_EQ(base->AnchoredPosition, Rest);
    EXPECT_TRUE(Shown());
}

TEST_F(VariableJoystickTest, EachModePlacesTheBaseOnTouchDragAndRelease) {
    struct Case {
        JoystickType mode;
        glm::vec2 onTouch;
        bool shownOnTouch;
        glm::vec2 onRelease;
        bool shownOnRelease;
    };
    const Case cases[] = {
        {JoystickType::Fixed, Rest, false, Rest, false},
        {JoystickType::Floating, TouchAnchored, true, Rest, true},
        {JoystickType::Dynamic, TouchAnchored, true, TouchAnchored, true},
    };
    for (const Case& c : cases) {
        const int mode = static_cast<int>(c.mode);
        Make(c.mode);
        Press(Touch);
        EXPECT_EQ(base->AnchoredPosition, c.onTouch) << mode;
        EXPECT_EQ(Shown(), c.shownOnTouch) << mode;

        Move(Touch + glm::vec2(Rim * 0.5f, 0)); // inside the rim: no base follows
        EXPECT_EQ(base->AnchoredPosition, c.onTouch) << mode;
        if (c.mode == JoystickType::Fixed) {
            // Measured from the hidden base at the bottom centre: up and to the right, past the rim.
            EXPECT_GT(stick->Horizontal(), 0.0f);
            EXPECT_GT(stick->Vertical(), 0.9f);
        } else {
            EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f) << mode;
            EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f) << mode;
        }

        Release(Touch);
        EXPECT_EQ(stick->Direction(), glm::vec2(0.0f)) << mode;
        EXPECT_EQ(base->AnchoredPosition, c.onRelease) << mode;
        EXPECT_EQ(Shown(), c.shownOnRelease) << mode;
    }
}

TEST_F(VariableJoystickTest, ADynamicBaseIsDraggedByTheDistanceBeyondTheThreshold) {
    Make(JoystickType::Dynamic);
    Press(Touch);
    Move(Touch + glm::vec2(Rim * 1.5f, 0)); // magnitude 1.5 along +x
    EXPECT_EQ(base->AnchoredPosition, TouchAnchored + glm::vec2(50, 0)) << "0.5 x the 100-unit radius";
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);

    Frame(); // the finger held still is now exactly one radius from the moved base
    EXPECT_EQ(base->AnchoredPosition, TouchAnchored + glm::vec2(50, 0));
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);

    stick->MoveThreshold(2.0f);
    Move(Touch + glm::vec2(Rim * 3.0f, 0)); // 2.5 radii from the moved base
    EXPECT_EQ(base->AnchoredPosition, TouchAnchored + glm::vec2(100, 0));
    Release(Touch);
}

TEST_F(VariableJoystickTest, TheThresholdIsStoredWithoutItsSign) {
    Make(JoystickType::Dynamic);
    EXPECT_EQ(stick->MoveThreshold(), 1.0f);
    stick->MoveThreshold(-2.0f);
    EXPECT_EQ(stick->MoveThreshold(), 2.0f);
}

} // namespace
