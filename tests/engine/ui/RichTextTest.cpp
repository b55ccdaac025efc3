/*
 * Checks that tagged text splits into runs with the right colour and size, and that hex colours
 * parse only in their accepted forms. Describe turns each run into one string, so a whole parse
 * result compares as a list.
 */
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::ui::RichText;

namespace {

const glm::vec4 White{1.0f};

/// Runs written as "text|r,g,b,a|size" for compact expectations.
std::vector<std::string> Describe(const std::vector<RichText::Run>& runs) {
    std::vector<std::string> out;
    for (const auto& run : runs) {
        // Only the numbers go into the fixed buffer; the run's text is joined afterwards and can
        // have any length. Two significant digits turn 0x80 / 255, about 0.502, into "0.5".
        char style[64];
        std::snprintf(style, sizeof style, "|%.2g,%.2g,%.2g,%.2g|%g", run.Color.r, run.Color.g, run.Color.b,
                      run.Color.a, run.Size);
        out.push_back(run.Text + style);
    }
    return out;
}

TEST(RichText, TagsStyleRunsAndMalformedTagsStayText) {
    struct Case {
        const char* Input;
        std::vector<std::string> Runs;
    };
    // Closing a tag restores the enclosing style. A rejected tag joins the text around it in one
    // run, and empty input gives no runs.
    const Case cases[] = {
        {"plain", {"plain|1,1,1,1|40"}},
        {"a<color=#FF0000>b<size=20>c</size></color>d",
         {"a|1,1,1,1|40", "b|1,0,0,1|40", "c|1,0,0,1|20", "d|1,1,1,1|40"}},
        {"<color=#00ff0080>重力枪</color>", {"重力枪|0,1,0,0.5|40"}},
        {"<size=12.5>small", {"small|1,1,1,1|12.5"}}, // left open: runs to the end
        {"<color=#00FF00><color=#FF0000>r</color>g</color>", {"r|1,0,0,1|40", "g|0,1,0,1|40"}},
        {"<color=\"#FF0000\">q</color>", {"q|1,0,0,1|40"}},
        // Not tags: kept as written.
        {"<color=#GG0000>x", {"<color=#GG0000>x|1,1,1,1|40"}},
        {"<size=-3>x</size>", {"<size=-3>x</size>|1,1,1,1|40"}},
        {"a</color>b", {"a</color>b|1,1,1,1|40"}},
        {"1 < 2 <b>", {"1 < 2 <b>|1,1,1,1|40"}},
        {"<<size=20>x", {"<|1,1,1,1|40", "x|1,1,1,1|20"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(RichText::Parse(c.Input, White, 40.0f)), c.Runs) << c.Input;
    }
}

TEST(RichText, HexColoursNeedSixOrEightDigits) {
    glm::vec4 colour;
    EXPECT_TRUE(RichText::ParseHexColor("#336699", colour));
    EXPECT_NEAR(colour.g, 0x66 / 255.0f, 1e-6f);
    // Six digits leave alpha fully opaque.
    EXPECT_EQ(colour.a, 1.0f);
    // In order: no hash sign, four, five and seven digits, and a character that is not
    // hexadecimal.
    for (const char* bad : {"336699", "#3369", "#33669", "#3366990", "#33669Z"}) {
        EXPECT_FALSE(RichText::ParseHexColor(bad, colour)) << bad;
    }
}

} // namespace
