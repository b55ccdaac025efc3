/*
 * Checks where rectangles land on the screen, how the canvas scale is derived, how screen points
 * map back to layout units, and in what order and colour graphics are drawn. Most tests build a
 * small hierarchy with the context's helpers and read ScreenRect straight after a change, without
 * running a frame, so the layout has to be up to date on request. The draw order test is the one
 * that runs Frame, because it reads the draw list. Expected numbers rest on a 1080 x 1920
 * reference, which makes the 540 x 960 screen half scale.
 */
#include "UiTestContext.h"

#include "engine/ui/CanvasGroup.h"

using engine::ui::Canvas;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

// Compares x, y, width and height within a thousandth of a pixel. Failures are reported from
// inside this helper, so the name passed in and the caller's trace tell which rectangle and screen
// were wrong.
void ExpectRect(const glm::vec4& actual, const glm::vec4& expected, const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << what << " component " << i;
    }
}

class LayoutTest : public UiTestContext {};

TEST_F(LayoutTest, AnchorsPivotsAndScalePlaceRectsOnTwoScreens) {
    engine::scene::Object& canvas = MakeCanvas();
    // Pinned to the top-right corner, 20 units in.
    auto& badge = MakeRect(canvas, "Badge", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    // Stretched over the canvas with a 20 unit margin.
    auto& inset = MakeRect(canvas, "Inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    // Full width along the bottom, 50 units up, 200 tall.
    auto& bar = MakeRect(canvas, "Bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {0, 200});
    // Inside the bar at its left middle, scaled twice about its pivot (its left middle).
    auto& icon = MakeRect(bar, "Icon", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {100, 80});
    // The scale grows the icon around its pivot and leaves the pivot in place. On the small screen
    // the pivot sits at (15, 75), the size is 100 x 80 pixels, and so the bottom edge is 75 - 40 =
    // 35.
    icon.GetTransform().LocalScale = glm::vec3(2.0f);

    struct Case {
        int Width, Height;
        glm::vec4 Badge, Inset, Bar, Icon;
    };
    // The badge shows the corner case: on the small screen its top-right corner is (540 - 10, 960
    // - 10), and taking off its 100 x 50 pixels gives (430, 900).
    const Case cases[] = {
        // 540 x 960 is half the reference: 0.5 pixels per canvas unit.
        {540, 960, {430, 900, 100, 50}, {10, 10, 520, 940}, {0, 25, 540, 100}, {15, 35, 100, 80}},
        // Matching the width of a taller screen: 1 pixel per unit and a canvas 2400 units tall.
        {1080, 2400, {860, 2280, 200, 100}, {20, 20, 1040, 2360}, {0, 50, 1080, 200}, {30, 70, 200, 160}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        // The same objects serve both screens, so the second case also proves that nothing of the
        // first screen's layout is kept.
        ui.SetScreenSize(c.Width, c.Height);
        ExpectRect(badge.GetComponent<RectTransform>()->ScreenRect(), c.Badge, "badge");
        ExpectRect(inset.GetComponent<RectTransform>()->ScreenRect(), c.Inset, "inset");
        ExpectRect(bar.GetComponent<RectTransform>()->ScreenRect(), c.Bar, "bar");
        ExpectRect(icon.GetComponent<RectTransform>()->ScreenRect(), c.Icon, "icon");
    }
}

TEST_F(LayoutTest, CanvasScaleMatchesWidthHeightOrABlendInLogSpace) {
    Canvas canvas;
    struct Case {
        glm::vec2 Screen;
        float Match, Scale;
    };
    // At 1080 x 1080 the width ratio is 1 and the height ratio 0.5625. The half blend is their
    // geometric mean, the root of 0.5625, which is 0.75; a plain average would give 0.78125. At
    // 2160 x 960 the ratios 2 and 0.5 cancel out to 1.
    const Case cases[] = {
        {{540, 960}, 0.0f, 0.5f},      {{540, 960}, 1.0f, 0.5f},    {{1080, 1080}, 0.0f, 1.0f},
        {{1080, 1080}, 1.0f, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f}, {{2160, 960}, 0.5f, 1.0f},
        {{0, 960}, 0.0f, 1.0f}, // a degenerate screen keeps the scale sane
    };
    for (const Case& c : cases) {
        canvas.MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(canvas.ScaleFactorFor(c.Screen), c.Scale, 1e-5f)
            << c.Screen.x << " x " << c.Screen.y << " match " << c.Match;
    }
}

TEST_F(LayoutTest, ScreenPointsConvertToLocalPointsAndAnchoredPositions) {
    engine::scene::Object& canvas = MakeCanvas();
    auto& frame = MakeRect(canvas, "Frame", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {-100, 600});
    auto& knob = MakeRect(frame, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto& rect = *knob.GetComponent<RectTransform>();

    glm::vec2 local;
    // The knob's rectangle is {220, 150, 100, 100}, so the corner tested next is (320, 250). It
    // lies 50 pixels from the pivot on each axis, which is 100 canvas units at half scale.
    const glm::vec4 screen = rect.ScreenRect();
    ASSERT_TRUE(rect.ScreenPointToLocalPoint({screen.x + screen.z, screen.y + screen.w}, local));
    EXPECT_NEAR(local.x, 100.0f, 1e-3f) << "the top-right corner is half the size from the pivot";
    EXPECT_NEAR(local.y, 100.0f, 1e-3f);

    // Moving the knob to the anchored position of a screen point puts its pivot there.
    glm::vec2 anchored;
    // With the pivot at (270, 200) the target is 170 pixels left and 80 down, so the anchored
    // position comes out as (-340, -160) units. This equals the offset from the parent's centre
    // because the knob is anchored there.
    ASSERT_TRUE(rect.ScreenPointToAnchoredPosition({100, 120}, anchored));
    rect.AnchoredPosition = anchored;
    const glm::vec4 moved = rect.ScreenRect();
    EXPECT_NEAR(moved.x + moved.z / 2, 100.0f, 1e-3f);
    EXPECT_NEAR(moved.y + moved.w / 2, 120.0f, 1e-3f);

    // Without a canvas above there is no scale or screen mapping to convert with, so both
    // conversions must report failure.
    engine::scene::Object& loose = scenes.CreateObject("Loose");
    auto& looseRect = loose.AddComponent<RectTransform>();
    EXPECT_FALSE(looseRect.ScreenPointToLocalPoint({1, 1}, local)) << "no canvas above";
    EXPECT_FALSE(looseRect.ScreenPointToAnchoredPosition({1, 1}, anchored));
}

TEST_F(LayoutTest, DrawOrderFollowsCanvasOrderAndHierarchyAndSkipsWhatIsOff) {
    engine::scene::Object& overlay = MakeCanvas("Overlay");
    overlay.GetComponent<Canvas>()->SortOrder = 1; // made first, drawn last
    engine::scene::Object& canvas = MakeCanvas();

    // Stores an identifier in the red channel, from which the vertices are recognised later. It
    // also resets alpha to 1, so a case that needs another alpha sets it afterwards.
    auto colour = [](engine::scene::Object& object, float id) -> engine::scene::Object& {
        object.GetComponent<Image>()->Color = glm::vec4(id, 0, 0, 1);
        return object;
    };
    colour(MakeBox(overlay, "Top", {0, 0}, 10), 6);
    auto& parent = colour(MakeBox(canvas, "Parent", {0, 0}, 10), 1);
    colour(MakeBox(parent, "Child", {0, 0}, 10), 2);
    // The identifier 9 marks graphics that must not be drawn: this one through its inactive
    // object, the later one through its disabled component alone.
    colour(MakeBox(parent, "Hidden", {0, 0}, 10), 9).SetActive(false);
    colour(MakeBox(canvas, "Sibling", {0, 0}, 10), 3);
    colour(MakeBox(canvas, "Disabled", {0, 0}, 10), 9).GetComponent<Image>()->SetEnabled(false);
    auto& faded = colour(MakeBox(canvas, "Faded", {0, 0}, 10), 4);
    faded.AddComponent<CanvasGroup>().Alpha = 0.5f;
    // The parent's group alpha multiplies the colour's own alpha, 0.5 x 0.5 = 0.25. The faded
    // element itself is also under its group and ends at 0.5.
    colour(MakeBox(faded, "FadedChild", {0, 0}, 10), 5).GetComponent<Image>()->Color.a = 0.5f;

    Frame();
    const auto& list = ui.DrawList();
    ASSERT_EQ(list.Vertices.size(), 6u * 4u) << "one quad per drawn image";
    const float expectedIds[] = {1, 2, 3, 4, 5, 6};
    const float expectedAlpha[] = {1, 1, 1, 0.5f, 0.25f, 1};
    // Each quad has four vertices, so its first one is at four times its index and the position in
    // the list is the draw order.
    for (size_t quad = 0; quad < 6; ++quad) {
        EXPECT_EQ(list.Vertices[quad * 4].Color.r, expectedIds[quad]) << "quad " << quad;
        EXPECT_FLOAT_EQ(list.Vertices[quad * 4].Color.a, expectedAlpha[quad]) << "quad " << quad;
    }
    ASSERT_EQ(list.Batches.size(), 1u) << "untextured quads share one batch";
    // Six quads of two triangles need 6 x 6 = 36 indices.
    EXPECT_EQ(list.Batches[0].IndexCount, 36u);
}

} // namespace
