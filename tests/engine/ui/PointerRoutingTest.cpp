/*
 * Checks which element receives a press, where later drag, release and click events go, and how
 * groups, inactive objects and buttons affect this. The fixture places two overlapping squares and
 * attaches a RecordingHandler to each, both writing into one shared list, so a test can compare
 * the exact sequence of events across elements. Tap, Press, Move and Release feed the pointer in,
 * and the list or the button's state is read afterwards. Tap clears the list first, while tests
 * that press by hand clear it themselves where earlier events would get in the way.
 */
#include "UiTestContext.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <string>
#include <vector>

using engine::ui::Button;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::PointerEvent;

namespace {

/// Writes every pointer event it gets as "<object>:<event>" into a shared list.
class RecordingHandler : public engine::scene::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IDragHandler,
                         public engine::ui::IPointerUpHandler,
                         public engine::ui::IPointerClickHandler {
public:
    // Not owned, and must be set before the first event because Record writes through it; Listen
    // does this when it adds the handler.
    std::vector<std::string>* Events = nullptr;
    // Holds the latest event of whatever kind, so after a release it describes the release.
    PointerEvent Last;

    void OnPointerDown(const PointerEvent& e) override { Record("down", e); }
    // The deltas are cut to whole numbers to keep the text exact; the tests move between whole
    // pixel positions.
    void OnDrag(const PointerEvent& e) override {
        Record("drag " + std::to_string(static_cast<int>(e.Delta.x)) + "," +
                   std::to_string(static_cast<int>(e.Delta.y)),
               e);
    }
    void OnPointerUp(const PointerEvent& e) override { Record("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Record("click", e); }

private:
    // The name is that of the object that owns this handler, not of the graphic that was hit,
    // which is how a press passed up from a child shows as its ancestor's.
    void Record(const std::string& what, const PointerEvent& e) {
        Last = e;
        Events->push_back(GetObject().Name + ":" + what);
    }
};

using Events = std::vector<std::string>;

/// Two overlapping 400-unit squares (200 pixels on the 540 x 960 screen), Back first, Front drawn
/// over it 100 units to the right. Screen x 170-370 is Back, 220-420 Front, y 380-580 both.
class PointerRoutingTest : public UiTestContext {
protected:
    engine::scene::Object& canvas = MakeCanvas();
    engine::scene::Object& back = MakeBox(canvas, "Back", {0, 0}, 400);
    engine::scene::Object& front = MakeBox(canvas, "Front", {100, 0}, 400);
    Events events;

    // All but the last point share the vertical middle of the squares and differ in x: 190 is left
    // of Front's edge at 220, 300 is within both, and 400 is beyond Back's edge at 370.
    static constexpr glm::vec2 OnlyBack{190, 480};
    static constexpr glm::vec2 Overlap{300, 480};
    static constexpr glm::vec2 OnlyFront{400, 480};
    static constexpr glm::vec2 Outside{20, 20};

    void SetUp() override {
        UiTestContext::SetUp();
        Listen(back);
        Listen(front);
    }
    RecordingHandler& Listen(engine::scene::Object& object) {
        auto& handler = object.AddComponent<RecordingHandler>();
        handler.Events = &events;
        return handler;
    }
    /// A press and release at one point; returns what happened.
    Events Tap(glm::vec2 at) {
        events.clear();
        Press(at);
        Release(at);
        return events;
    }
};

TEST_F(PointerRoutingTest, TheTopmostRaycastTargetUnderThePointerTakesThePress) {
    EXPECT_EQ(Tap(Overlap), (Events{"Front:down", "Front:up", "Front:click"}));
    EXPECT_EQ(Tap(OnlyBack), (Events{"Back:down", "Back:up", "Back:click"}));
    EXPECT_EQ(Tap(Outside), Events{});

    // A graphic without handlers passes the press up to its nearest ancestor that has them.
    MakeBox(front, "Label", {0, 0}, 100);
    // The label covers x 295 to 345, so the point at 300 now hits it first, yet the events still
    // carry Front's name.
    EXPECT_EQ(Tap(Overlap), (Events{"Front:down", "Front:up", "Front:click"}));

    // Things the pointer passes through to reach Back.
    front.GetComponent<Image>()->RaycastTarget = false;
    // This point avoids the label, which is still a raycast target of its own and would pass the
    // press up to Front. It still lies within both squares.
    EXPECT_EQ(Tap({240, 540}), (Events{"Back:down", "Back:up", "Back:click"})) << "not a raycast target";
    front.GetComponent<Image>()->RaycastTarget = true;

    auto& group = front.AddComponent<CanvasGroup>();
    // The group also covers the label below Front, so the usual overlap point can be used again.
    group.BlocksRaycasts = false;
    EXPECT_EQ(Tap(Overlap), (Events{"Back:down", "Back:up", "Back:click"})) << "a group that does not block";
    group.BlocksRaycasts = true;

    front.SetActive(false);
    EXPECT_EQ(Tap(Overlap), (Events{"Back:down", "Back:up", "Back:click"})) << "an inactive element";
    // Nothing lies beneath Front here, so hiding it leaves the press without a receiver.
    EXPECT_EQ(Tap(OnlyFront), Events{});
}

TEST_F(PointerRoutingTest, ANonInteractableGroupSilencesItsElementsButStillCoversWhatIsBeneath) {
    front.AddComponent<CanvasGroup>().Interactable = false;
    // An empty list shows both halves of the rule: Front stays silent, and Back does not get the
    // press in its place.
    EXPECT_EQ(Tap(Overlap), Events{});
    events.clear();
    Press(Overlap);
    EXPECT_TRUE(ui.IsPointerOverUi());
    Release(Overlap);
}

TEST_F(PointerRoutingTest, DragAndUpGoToThePressedElementWhereverThePointerIs) {
    Press(OnlyBack);
    Move(Overlap); // over Front now
    Frame();       // held still
    Move(Outside);
    Release(Outside);
    // Deltas are measured from the previous frame's position: 300 - 190 = 110, then nothing while
    // held still, then 20 - 300 = -280 and 20 - 480 = -460. Front gets no event although the
    // pointer crossed it, and there is no click because the release was outside Back.
    EXPECT_EQ(events,
              (Events{"Back:down", "Back:drag 110,0", "Back:drag 0,0", "Back:drag -280,-460", "Back:up"}));
    const RecordingHandler& handler = *back.GetComponent<RecordingHandler>();
    EXPECT_EQ(handler.Last.Position, Outside);
    // The press position stays fixed through the whole drag, while Position follows the pointer.
    EXPECT_EQ(handler.Last.PressPosition, OnlyBack);
}

TEST_F(PointerRoutingTest, AClickNeedsTheReleaseOverThePressedElement) {
    Press(OnlyBack);
    Release(OnlyFront);
    EXPECT_EQ(events, (Events{"Back:down", "Back:up"})) << "released over another element";

    events.clear();
    Press(OnlyBack);
    Move(Outside);
    // Leaving the element does not cancel the click; only the place of the release counts. The
    // drags add entries of their own, so just the last event is compared.
    Move({200, 500}); // back over Back before letting go
    Release({200, 500});
    EXPECT_EQ(events.back(), "Back:click");
}

TEST_F(PointerRoutingTest, IsPointerOverUiFollowsRaycastTargets) {
    // The pointer is moved without a button down, and the frame after it lets the UI take in the
    // new position.
    engine::input::Input::PointerMoved(OnlyBack);
    Frame();
    EXPECT_TRUE(ui.IsPointerOverUi());
    engine::input::Input::PointerMoved(Outside);
    Frame();
    EXPECT_FALSE(ui.IsPointerOverUi());
    EXPECT_TRUE(events.empty()) << "moving without a press sends nothing";
}

TEST_F(PointerRoutingTest, AButtonIsTintedWhileHeldAndIgnoresClicksWhenNotInteractable) {
    // This box has no recording handler and lies below both squares, so only the button reacts to
    // presses here.
    engine::scene::Object& object = MakeBox(canvas, "Button", {0, -600}, 200); // screen (270, 180)
    auto& button = object.AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    const Image& image = *object.GetComponent<Image>();

    Press({270, 180});
    EXPECT_TRUE(button.IsHeld());
    EXPECT_EQ(image.Tint(), button.PressedColor);
    Release({270, 180});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.Tint(), button.NormalColor);

    button.Interactable = false;
    Press({270, 180});
    Release({270, 180});
    EXPECT_EQ(clicks, 1);
    // The disabled colour must remain after a press and release, which shows that an ignored press
    // does not tint the button either.
    EXPECT_EQ(image.Tint(), button.DisabledColor);
}

} // namespace
