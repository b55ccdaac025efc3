/*
 * Checks the splitter of CSV lines against a second, slower way of splitting, a regular expression
 * that defines which commas separate cells. Hand-written cases go through both, random lines are
 * compared between the two, and one very long line goes through the splitter alone. Cells come
 * back as views, so Strings copies them before they are compared.
 */
#include "game/ui/localization/CsvLineSplitter.h"

#include <gtest/gtest.h>

#include <random>
// gcc's sanitizer build warns about libstdc++'s own regex internals (a false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Strings(const std::vector<std::string_view>& cells) { return {cells.begin(), cells.end()}; }

/// What splitting at every match of the table's own separator pattern gives: the pieces between
/// the matches, empty ones and the last one included.
std::vector<std::string> SplitByPattern(const std::string& line) {
    // A comma separates when the quotes after it, up to the end of the line, come in pairs.
    // Static, so the pattern is compiled once for the thousands of calls.
    static const std::regex separator(",(?=(?:[^\"]*\"[^\"]*\")*[^\"]*$)");
    std::vector<std::string> pieces;
    size_t start = 0;
    for (auto match = std::sregex_iterator(line.begin(), line.end(), separator); match != std::sregex_iterator();
         ++match) {
        pieces.push_back(line.substr(start, match->position() - start));
        start = match->position() + match->length();
    }
    // Added even when empty, so n separators give n + 1 pieces and an empty line gives one empty
    // piece.
    pieces.push_back(line.substr(start));
    return pieces;
}

TEST(CsvLineSplitter, SplitsOnlyAtCommasFollowedByAnEvenNumberOfQuotes) {
    struct Case {
        std::string Line;
        std::vector<std::string> Cells;
    };
    // In k,"a,b",c the three commas have 2, 1 and 0 quotes after them, so the first and the last
    // split and the middle one stays in its cell.
    const Case cases[] = {
        {"key,zh-cn,en-us", {"key", "zh-cn", "en-us"}},
        {R"(k,"a,b",c)", {"k", R"("a,b")", "c"}},
        {R"(k,x""y)", {"k", R"(x""y)"}},
        {R"(k,"say ""hi, you""",z)", {"k", R"("say ""hi, you""")", "z"}},
        {"a,,b,", {"a", "", "b", ""}},
        {",", {"", ""}},
        {"", {""}},
        {"one cell", {"one cell"}},
        // An odd quote count: commas before the last quote stay inside a cell.
        {R"(a,"b,c)", {R"(a,"b)", "c"}},
        {R"(a,b,")", {R"(a,b,")"}},
        {"全角，逗号,不分", {"全角，逗号", "不分"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Strings(CsvLineSplitter::Split(c.Line)), c.Cells) << c.Line;
        EXPECT_EQ(SplitByPattern(c.Line), c.Cells) << "the case itself is wrong: " << c.Line;
    }
}

TEST(CsvLineSplitter, GivesWhatThePatternGivesOnRandomLinesOfQuotesAndCommas) {
    // A fixed seed, so a failing line turns up again in the next run.
    std::mt19937 random(20261226);
    // Repeats set the weights: of ten characters three are commas and four are quotes, so most
    // lines mix both.
    const std::string alphabet = R"(,,,""""ab )";
    std::uniform_int_distribution<size_t> length(0, 48);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    // Reused for all lines, so Split has to drop the cells of the line before.
    std::vector<std::string_view> cells;
    for (int n = 0; n < 5000; ++n) {
        std::string line(length(random), ' ');
        for (char& c : line) {
            c = alphabet[pick(random)];
        }
        CsvLineSplitter::Split(line, cells);
        ASSERT_EQ(Strings(cells), SplitByPattern(line)) << "line: " << line;
    }
}

TEST(CsvLineSplitter, SplitsALineFarLongerThanAPatternMatcherCanRecurseOver) {
    std::string line;
    for (int i = 0; i < 200000; ++i) {
        // Each round ends with one separating comma, so 200000 rounds give 200001 cells, the last
        // one empty. The comma inside "x,y" must not add to them.
        line += i % 3 == 0 ? "\"x,y\"," : "z,";
    }
    const std::vector<std::string_view> cells = CsvLineSplitter::Split(line);
    ASSERT_EQ(cells.size(), 200001u);
    EXPECT_EQ(cells[0], "\"x,y\"");
    EXPECT_EQ(cells[1], "z");
    EXPECT_EQ(cells.back(), "");
}

} // namespace
