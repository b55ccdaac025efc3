#pragma once

#include <string_view>
#include <vector>

/// Splits one line of the language table into its cells. A comma separates two cells only when an
/// even number of double quotes follows it up to the end of the line, so commas inside a quoted
/// text stay in it. Cells are views into the line; empty cells (",," or a comma at either end) are
/// kept, and a line without a separating comma is one cell.
///
/// One pass with a running quote count: linear in the line's length and free of recursion, so a
/// line of any length splits (a backtracking pattern matcher recurses per character on the same
/// rule and runs out of stack on long lines).
class CsvLineSplitter {
public:
    CsvLineSplitter() = delete;

    static std::vector<std::string_view> Split(std::string_view line);
    /// The same into `cells` (cleared first), reusing its room.
    static void Split(std::string_view line, std::vector<std::string_view>& cells);
};
