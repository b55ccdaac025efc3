/*
 * Checks how TextLayout measures, wraps and aligns text, using a real font that is loaded once for
 * the whole suite. Lay parses rich text and builds a layout, Width reuses it with wrapping off,
 * and Lines turns the result back into strings. Expected numbers are derived from the font's own
 * metrics, so the tests hold no pixel constants tied to one font. Wrap widths are likewise built
 * from Width.
 */
#include "engine/ui/TextLayout.h"
#include "engine/ui/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::ui::Font;
using engine::ui::RichText;
using engine::ui::TextAlignment;
using engine::ui::TextLayout;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // Lay dereferences the font without a check, so the load has to succeed before the tests of
    // this suite can run.
    static void SetUpTestSuite() {
        std::string error;
        font = Font::Load(Font::DefaultPath, error);
        ASSERT_NE(font, nullptr) << error << " (scripts/install-deps installs fonts-wqy-microhei)";
    }
    static void TearDownTestSuite() { font.reset(); }

    // The font's advances and line metrics are per unit of text size, so the tests multiply them
    // by this to get layout units.
    static constexpr float Size = 40.0f;

    static TextLayout Lay(const std::string& text, float width,
                          TextAlignment alignment = TextAlignment::UpperLeft, float lineSpacing = 1.0f,
                          bool wrap = true) {
        TextLayout::Settings settings;
        // The height is fixed at 400, and the expected baselines below are computed from that
        // number.
        settings.RectSize = {width, 400.0f};
        settings.Alignment = alignment;
        settings.LineSpacing = lineSpacing;
        settings.Wrap = wrap;
        return TextLayout::Build(*font, RichText::Parse(text, glm::vec4(1.0f), Size), settings);
    }
    /// The unwrapped width of a text.
    static float Width(const std::string& text) {
        // With wrapping off the zero rect width does not limit the line, so Size.x is the text's
        // natural width.
        return Lay(text, 0.0f, TextAlignment::UpperLeft, 1, false).Size.x;
    }
    static std::vector<std::string> Lines(const TextLayout& layout) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < layout.Lines.size(); ++i) {
            lines.push_back(layout.LineText(i));
        }
        return lines;
    }

    static inline std::unique_ptr<Font> font;
};

using Lines_ = std::vector<std::string>;

TEST_F(TextLayoutTest, MeasuresWithLinearMetricsOfTheFont) {
    const float cjk = font->Advance(U'重') * Size;
    // Were the advance zero, the sum below could match a layout that measured nothing.
    EXPECT_GT(cjk, 0.0f);
    EXPECT_NEAR(Width("重力枪"),
                font->Advance(U'重') * Size + font->Advance(U'力') * Size + font->Advance(U'枪') * Size,
                1e-3f);
    EXPECT_NEAR(Width("ab"), Width("a") + Width("b"), 1e-3f) << "no kerning, no hinting in the layout";
    EXPECT_NEAR(Width("aa aa   "), Width("aa aa"), 1e-3f) << "trailing spaces take no width";

    const TextLayout two = Lay("one\ntwo", 1000.0f);
    ASSERT_EQ(two.Lines.size(), 2u);
    EXPECT_NEAR(two.Size.y, 2.0f * Size * font->LineHeight(), 1e-3f);
    // Spacing scales the whole block, the last line included: two lines at 1.5 are 3 line heights
    // tall, not 2.5.
    EXPECT_NEAR(Lay("one\ntwo", 1000.0f, TextAlignment::UpperLeft, 1.5f).Size.y, 1.5f * two.Size.y, 1e-3f);
    // Y runs upwards from the rect's bottom, so the baseline lies one ascent below 400.
    EXPECT_NEAR(two.Lines[0].Baseline, 400.0f - Size * font->Ascender(), 1e-3f)
        << "the first line hangs from the top";
    // Empty text has no lines at all, while an empty line between two breaks is kept, as the
    // wrapping test shows.
    EXPECT_TRUE(Lay("", 100.0f).Lines.empty());
}

TEST_F(TextLayoutTest, LatinWrapsBetweenWordsAndSplitsWordsLongerThanALine) {
    const float fits = Width("aa bb") + 1.0f;
    EXPECT_EQ(Lines(Lay("aa bb cc", fits)), (Lines_{"aa bb", "cc"}));
    EXPECT_EQ(Lines(Lay("aa bb cc dd", fits)), (Lines_{"aa bb", "cc dd"}));
    // The rect is exactly as wide as "aa", so a word that just fits must not be split.
    EXPECT_EQ(Lines(Lay("aa   aa", Width("aa"))), (Lines_{"aa", "aa"})) << "spaces at a wrap are dropped";
    // With no space to break at, the word is cut where the room ends: three letters fit and the
    // fourth opens the next line.
    EXPECT_EQ(Lines(Lay("abcdef", Width("abc") + 0.5f)), (Lines_{"abc", "def"}));
    EXPECT_EQ(Lines(Lay("aa bb cc", fits, TextAlignment::UpperLeft, 1, false)), (Lines_{"aa bb cc"}));
    EXPECT_EQ(Lines(Lay("a\n\nb", 1000.0f)), (Lines_{"a", "", "b"}));
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    const float three = Width("重力枪") + 0.5f;
    EXPECT_EQ(Lines(Lay("重力枪重力枪重", three)), (Lines_{"重力枪", "重力枪", "重"}));
    // "，" may not begin a line, so the character before it moves down with it.
    EXPECT_EQ(Lines(Lay("重力枪，好", three)), (Lines_{"重力", "枪，好"}));
    // Mixed text: a Latin word stays whole next to CJK characters.
    EXPECT_EQ(Lines(Lay("拉gun拉", Width("拉gun") + 0.5f)), (Lines_{"拉gun", "拉"}));
    // There is room for the "g", but a word that fits on a line of its own moves down whole
    // instead of being cut.
    EXPECT_EQ(Lines(Lay("拉拉gun", Width("拉拉g") + 0.5f)), (Lines_{"拉拉", "gun"}));
}

TEST_F(TextLayoutTest, AlignmentPlacesEachLineInTheRect) {
    const float width = 600.0f;
    const float line = Width("ab");
    struct Case {
        TextAlignment Alignment;
        float X;
        float Top; // of the block, from the rect's bottom (400 tall)
    };
    const float height = Size * font->LineHeight();
    // The block is one line tall. Centred, its top is half a line above the middle, 200 + height /
    // 2; at the bottom, its top is one line height up.
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0.0f, 400.0f},
        {TextAlignment::MiddleCenter, (width - line) / 2, (400.0f + height) / 2},
        {TextAlignment::LowerRight, width - line, height},
    };
    for (const Case& c : cases) {
        const TextLayout layout = Lay("ab", width, c.Alignment);
        ASSERT_EQ(layout.Glyphs.size(), 2u);
        EXPECT_NEAR(layout.Glyphs[0].Pen.x, c.X, 1e-3f) << static_cast<int>(c.Alignment);
        EXPECT_NEAR(layout.Glyphs[0].Pen.y, c.Top - Size * font->Ascender(), 1e-3f)
            << static_cast<int>(c.Alignment);
    }
}

TEST_F(TextLayoutTest, RichSizesChangeAdvancesAndLineHeights) {
    // 80 is twice Size, so the second "a" is as wide as two plain ones and the line measures 1 + 2
    // = 3 of them.
    const TextLayout layout = Lay("a<size=80>a</size>\na", 1000.0f);
    ASSERT_EQ(layout.Lines.size(), 2u);
    EXPECT_NEAR(layout.Lines[0].Width, 3.0f * Width("a"), 1e-3f);
    EXPECT_NEAR(layout.Lines[0].Height, 2.0f * layout.Lines[1].Height, 1e-3f)
        << "the tallest run sets the line";
}

TEST(Font, AMissingFileIsAnErrorNotACrash) {
    std::string error;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf", error), nullptr);
    EXPECT_EQ(error, "cannot open the file");
    // This file exists but is no font, so opening it succeeds and parsing has to fail.
    EXPECT_EQ(Font::Load(GG_SOURCE_DIR "/CMakeLists.txt", error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
