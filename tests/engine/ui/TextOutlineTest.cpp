#include "UiTestContext.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <limits>
#include <vector>

using engine::ui::CanvasGroup;
using engine::ui::Text;

namespace {

/// A label "AB" on the 540 x 960 screen (half the reference resolution, so one canvas unit is
/// half a pixel); each frame's draw list is read back as one quad per glyph copy.
class TextOutlineTest : public UiTestContext {
protected:
    struct Quad {
        glm::vec2 Low;
        glm::vec4 Color;
    };

    Text& MakeLabel() {
        engine::scene::Object& canvas = MakeCanvas();
        engine::scene::Object& object =
            MakeRect(canvas, "Label", glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {400, 100});
        Text& text = object.AddComponent<Text>();
        text.SetText("AB");
        text.Color = glm::vec4(1.0f, 0.6f, 0.2f, 1.0f);
        return text;
    }

    std::vector<Quad> Quads() {
        Frame();
        const auto& vertices = ui.DrawList().Vertices;
        std::vector<Quad> quads;
        for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
            glm::vec2 low = vertices[i].Position;
            for (size_t k = 1; k < 4; ++k) {
                low = glm::min(low, vertices[i + k].Position);
            }
            quads.push_back({low, vertices[i].Color});
        }
        return quads;
    }
};

TEST_F(TextOutlineTest, OffByDefaultSoExistingLabelsDrawAsBefore) {
    MakeLabel();
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u) << "one quad per glyph";
    EXPECT_EQ(quads[0].Color, glm::vec4(1.0f, 0.6f, 0.2f, 1.0f));
}

TEST_F(TextOutlineTest, ShadowAndOutlineDrawBeneathTheGlyphsInTheirOwnColours) {
    Text& text = MakeLabel();
    const auto plain = Quads();
    text.ShadowOffset = {4.0f, -6.0f};     // 2 px right, 3 px down on this screen
    text.ShadowColor = {0, 0, 0, 0.5f};
    text.OutlineWidth = 4.0f;               // 2 px
    text.OutlineColor = {0.1f, 0.1f, 0.3f, 1.0f};
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 2u * (1 + 8 + 1)) << "shadow, eight outline copies, then the glyphs";

    // The shadow comes first, moved by the offset in screen pixels (y up).
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(quads[g].Low, plain[g].Low + glm::vec2(2.0f, -3.0f)) << "glyph " << g;
        EXPECT_EQ(quads[g].Color, glm::vec4(0, 0, 0, 0.5f));
    }
    // The outline surrounds each glyph, two pixels out on each axis.
    glm::vec2 lowest(1e9f), highest(-1e9f);
    for (size_t i = 2; i < 18; i += 2) {
        EXPECT_EQ(quads[i].Color, glm::vec4(0.1f, 0.1f, 0.3f, 1.0f));
        lowest = glm::min(lowest, quads[i].Low - plain[0].Low);
        highest = glm::max(highest, quads[i].Low - plain[0].Low);
    }
    EXPECT_EQ(lowest, glm::vec2(-2.0f));
    EXPECT_EQ(highest, glm::vec2(2.0f));
    // The glyphs themselves last, where and as they were.
    EXPECT_EQ(quads[18].Low, plain[0].Low);
    EXPECT_EQ(quads[18].Color, plain[0].Color);
}

TEST_F(TextOutlineTest, OutlineFadesWithTheLabelAndIgnoresUnusableValues) {
    Text& text = MakeLabel();
    text.OutlineWidth = 2.0f;
    text.Color.a = 0.5f;
    text.GetObject().AddComponent<CanvasGroup>().Alpha = 0.5f;
    auto quads = Quads();
    ASSERT_EQ(quads.size(), 18u);
    EXPECT_FLOAT_EQ(quads[0].Color.a, 0.25f) << "the outline's alpha times the label's and the group's";

    // A NaN width or offset from a scene file draws the label plainly; a huge width stays a few pixels.
    text.OutlineWidth = std::numeric_limits<float>::quiet_NaN();
    text.ShadowOffset = {std::numeric_limits<float>::quiet_NaN(), 0.0f};
    EXPECT_EQ(Quads().size(), 2u);
    text.OutlineWidth = 1e9f;
    quads = Quads();
    ASSERT_EQ(quads.size(), 18u);
    EXPECT_LE(glm::length(quads[0].Low - quads[16].Low), 10.0f);
}

} // namespace
