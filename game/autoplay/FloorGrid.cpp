/*
 * Samples the ground once into a row-major array of open and blocked cells, then answers walking
 * questions from that array alone. Because the `blocked` callback is not kept, a change in the
 * level shows only in a newly built grid. Points are turned into cells for lookups and back into
 * cell centres for results, and anything outside the array counts as blocked. A path search first
 * moves its ends onto open ground, runs A* over the cells, then uses the same line test that
 * callers can use to drop needless corners.
 */
#include "game/autoplay/FloorGrid.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

FloorGrid::FloorGrid(glm::vec2 min, glm::vec2 max, float cell,
                     const std::function<bool(float, float)>& blocked)
    : _min(min), _cell(cell) {
    // Written as negated comparisons so that NaN is refused too. The sizes then stay 0, which
    // makes the grid empty and every point blocked.
    if (!(cell > 0.0f) || !(max.x > min.x) || !(max.y > min.y)) {
        return;
    }
    // A level is tens of metres across; a runaway size would only mean a runaway build.
    constexpr int Largest = 2000;
    // Rounds up so a partial cell at the far edge is kept: 10.1 m in 0.25 m cells gives 41. Ground
    // beyond the cap lies outside the grid and reads as blocked.
    _width = std::min(Largest, static_cast<int>(std::ceil((max.x - min.x) / cell)));
    _height = std::min(Largest, static_cast<int>(std::ceil((max.y - min.y) / cell)));
    _blocked.assign(static_cast<size_t>(_width) * _height, 0);
    for (int z = 0; z < _height; ++z) {
        for (int x = 0; x < _width; ++x) {
            const glm::vec2 c = CentreOf({x, z});
            _blocked[Index(x, z)] = blocked(c.x, c.y) ? 1 : 0;
        }
    }
}

glm::ivec2 FloorGrid::CellOf(glm::vec2 point) const {
    // Floor matters below the minimum: 0.1 m outside with 0.25 m cells gives -0.4, which floors to
    // -1 and is rejected, while a bare cast would give cell 0.
    return {static_cast<int>(std::floor((point.x - _min.x) / _cell)),
            static_cast<int>(std::floor((point.y - _min.y) / _cell))};
}

glm::vec2 FloorGrid::CentreOf(glm::ivec2 cell) const {
    return _min + (glm::vec2(cell) + 0.5f) * _cell;
}

bool FloorGrid::IsOpen(glm::vec2 point) const {
    const glm::ivec2 c = CellOf(point);
    return OpenAt(c.x, c.y);
}

int FloorGrid::OpenCells() const {
    return static_cast<int>(std::count(_blocked.begin(), _blocked.end(), uint8_t{0}));
}

bool FloorGrid::NearestOpen(glm::vec2 point, float reach, glm::vec2& open) const {
    if (IsOpen(point)) {
        open = point;
        return true;
    }
    const glm::ivec2 centre = CellOf(point);
    // With a reach of 1.5 m and 0.25 m cells this is 6, so a square of 13 by 13 cells is scanned.
    const int rings = static_cast<int>(std::ceil(reach / _cell));
    float best = std::numeric_limits<float>::max();
    for (int dz = -rings; dz <= rings; ++dz) {
        for (int dx = -rings; dx <= rings; ++dx) {
            if (!OpenAt(centre.x + dx, centre.y + dz)) {
                continue;
            }
            const glm::vec2 c = CentreOf({centre.x + dx, centre.y + dz});
            const float d = glm::distance(c, point);
            // The distance test trims the square to a circle. On a tie the first cell scanned
            // wins, and `open` is left untouched when nothing fits.
            if (d <= reach && d < best) {
                best = d;
                open = c;
            }
        }
    }
    return best < std::numeric_limits<float>::max();
}

bool FloorGrid::Clear(glm::vec2 from, glm::vec2 to) const {
    const float length = glm::distance(from, to);
    // Samples lie at most a quarter cell apart, so 1 m over 0.25 m cells takes 16 steps. Two equal
    // points still get one step, which avoids dividing by zero below.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (_cell * 0.25f))));
    // The line is followed as a strip half a cell wide either side, so that it never slips
    // between two blocked cells that touch at a corner.
    const glm::vec2 along = length > 1e-6f ? (to - from) / length : glm::vec2(0.0f);
    const glm::vec2 aside = glm::vec2(-along.y, along.x) * (_cell * 0.5f);
    for (int i = 0; i <= steps; ++i) {
        const glm::vec2 at = from + (to - from) * (static_cast<float>(i) / steps);
        if (!IsOpen(at) || !IsOpen(at + aside) || !IsOpen(at - aside)) {
            return false;
        }
    }
    return true;
}

std::vector<glm::vec2> FloorGrid::FindPath(glm::vec2 from, glm::vec2 to) const {
    if (Empty()) {
        return {};
    }
    // Ends in a blocked cell (standing against a wall, a goal inside a post's girth) move out.
    constexpr float EndReach = 1.5f;
    glm::vec2 start;
    glm::vec2 goal;
    if (!NearestOpen(from, EndReach, start) || !NearestOpen(to, EndReach, goal)) {
        return {};
    }
    const glm::ivec2 s = CellOf(start);
    const glm::ivec2 g = CellOf(goal);
    const size_t count = _blocked.size();
    // Costs are counted in cell steps, not metres, and the maximum value marks a cell not reached
    // yet.
    std::vector<float> cost(count, std::numeric_limits<float>::max());
    std::vector<int> came(count, -1);
    using Open = std::pair<float, int>;
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    // The straight distance never exceeds the eight-way walking cost, so once the goal is taken
    // off the queue its cost is final.
    const auto guess = [&](int x, int z) { return glm::distance(glm::vec2(x, z), glm::vec2(g)); };
    cost[Index(s.x, s.y)] = 0.0f;
    open.push({guess(s.x, s.y), Index(s.x, s.y)});
    const int goalIndex = Index(g.x, g.y);
    while (!open.empty()) {
        const auto [estimate, at] = open.top();
        open.pop();
        if (at == goalIndex) {
            break;
        }
        const int x = at % _width;
        const int z = at / _width;
        // The queue cannot lower an entry, so a cheaper way pushes a second one. Taking the guess
        // off the estimate recovers the cost at pushing time; the small margin absorbs float
        // rounding.
        if (estimate - guess(x, z) > cost[at] + 1e-3f) {
            continue; // a stale entry
        }
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !OpenAt(x + dx, z + dz)) {
                    continue;
                }
                // No cutting a corner between two blocked cells.
                if (dx != 0 && dz != 0 && (!OpenAt(x + dx, z) || !OpenAt(x, z + dz))) {
                    continue;
                }
                const int next = Index(x + dx, z + dz);
                const float step = (dx != 0 && dz != 0) ? 1.41421356f : 1.0f;
                if (cost[at] + step < cost[next]) {
                    cost[next] = cost[at] + step;
                    came[next] = at;
                    open.push({cost[next] + guess(x + dx, z + dz), next});
                }
            }
        }
    }
    if (cost[goalIndex] == std::numeric_limits<float>::max()) {
        return {};
    }
    std::vector<glm::vec2> cells;
    // The start keeps -1 in `came`, which ends the walk back.
    for (int at = goalIndex; at != -1; at = came[at]) {
        cells.push_back(CentreOf({at % _width, at / _width}));
    }
    std::reverse(cells.begin(), cells.end());
    // The exact ends replace their cell centres. When both share a cell, the goal overwrites the
    // start and the path is that single point.
    cells.front() = start;
    cells.back() = goal;
    // Keep a corner only where the straight line from the last kept one would leave open ground.
    std::vector<glm::vec2> corners{cells.front()};
    for (size_t i = 1; i + 1 < cells.size(); ++i) {
        // Looks one cell ahead: with cells A, B, C, D, if A to C is clear but A to D is not, C is
        // kept and the next tests start from C.
        if (!Clear(corners.back(), cells[i + 1])) {
            corners.push_back(cells[i]);
        }
    }
    if (cells.size() > 1) {
        corners.push_back(cells.back());
    }
    return corners;
}
