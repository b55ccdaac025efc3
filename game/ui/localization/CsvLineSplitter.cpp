/*
 * Cuts a line at its separating commas in one pass; the cells keep their quotes, which
 * Localization strips later.
 */
#include "game/ui/localization/CsvLineSplitter.h"

#include <algorithm>
#include <cstddef>

std::vector<std::string_view> CsvLineSplitter::Split(std::string_view line) {
    std::vector<std::string_view> cells;
    Split(line, cells);
    return cells;
}

void CsvLineSplitter::Split(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    // Quotes still ahead of the current position: a comma splits when this is even.
    auto quotesAhead = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
    size_t cellStart = 0;
    // In a,"b,c",d the three commas have 2, 1 and 0 quotes ahead, so the middle one stays and
    // three cells result.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            --quotesAhead;
        } else if (line[i] == ',' && quotesAhead % 2 == 0) {
            cells.push_back(line.substr(cellStart, i - cellStart));
            cellStart = i + 1;
        }
    }
    cells.push_back(line.substr(cellStart));
}
