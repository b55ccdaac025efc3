/*
 * Turns a fill amount into a triangle list for that share of a rect, appended to the caller's
 * vector. Bars and full rects become one quad, while a partial radial fill becomes a fan about the
 * centre. Texture coordinates follow each point's position in the whole rect, so a partial fill
 * crops the image and does not squeeze it.
 */
#include "engine/ui/FillGeometry.h"

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::ui {

void FillGeometry::Build(glm::vec2 low, glm::vec2 high, glm::vec2 uvAtLow, glm::vec2 uvAtHigh,
                         ImageFillMethod method, int origin, float amount, bool clockwise,
                         std::vector<Vertex>& out) {
    // NaN and both infinities become 0 first; std::clamp would let a NaN through.
    amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    const glm::vec2 size = high - low;
    auto vertex = [&](glm::vec2 p) {
        // An axis of zero size takes the coordinate at `low`, which avoids a division by zero.
        const glm::vec2 t = glm::vec2(size.x != 0.0f ? (p.x - low.x) / size.x : 0.0f,
                                      size.y != 0.0f ? (p.y - low.y) / size.y : 0.0f);
        return Vertex{p, uvAtLow + (uvAtHigh - uvAtLow) * t};
    };
    auto quad = [&](glm::vec2 a, glm::vec2 b) {
        const Vertex v0 = vertex(a), v1 = vertex({b.x, a.y}), v2 = vertex(b), v3 = vertex({a.x, b.y});
        out.insert(out.end(), {v0, v1, v2, v0, v2, v3});
    };

    if (method == ImageFillMethod::Horizontal) {
        const float width = size.x * amount;
        origin == 1 ? quad({high.x - width, low.y}, high) : quad(low, {low.x + width, high.y});
        return;
    }
    if (method == ImageFillMethod::Vertical) {
        const float height = size.y * amount;
        origin == 1 ? quad({low.x, high.y - height}, high) : quad(low, {high.x, low.y + height});
        return;
    }
    if (amount >= 1.0f) {
        quad(low, high);
        return;
    }

    // Radial: a fan about the centre through the boundary points the sweep passes, in a square
    // space [-1, 1]^2 mapped onto the rect.
    const glm::vec2 centre = (low + high) * 0.5f;
    const glm::vec2 half = size * 0.5f;
    auto onBoundary = [&](float degrees) {
        const float radians = glm::radians(degrees);
        glm::vec2 d(std::cos(radians), std::sin(radians));
        // Dividing by the larger component pushes the point out to the square's edge: 30 degrees
        // gives (0.866, 0.5), which becomes (1, 0.577).
        d /= std::max(std::abs(d.x), std::abs(d.y));
        return centre + half * d;
    };
    static constexpr float startAngles[] = {-90.0f, 0.0f, 90.0f, 180.0f}; // bottom, right, top, left
    const float start = startAngles[(origin >= 0 && origin <= 3) ? origin : 0];
    const float direction = clockwise ? -1.0f : 1.0f;
    float angle = start;
    float remaining = amount * 360.0f;
    // The start, at most four corners (the sweep is under a full turn here) and the end.
    std::array<glm::vec2, 6> rim;
    size_t count = 0;
    rim[count++] = onBoundary(angle);
    // Each corner lies strictly past `angle`, so the loop moves on after landing on one.
    // Counter-clockwise from -90, floor(-1.5) + 1 = -1 gives the corner at -45. With amount 0.25,
    // 45 of the 90 degrees then remain, the next corner is 90 away, and the sweep ends at 0.
    while (true) {
        // The next corner (at 45 + 90k degrees) along the sweep.
        const float k = clockwise ? std::ceil((angle - 45.0f) / 90.0f) - 1.0f
                                  : std::floor((angle - 45.0f) / 90.0f) + 1.0f;
        const float corner = 45.0f + 90.0f * k;
        const float distance = std::abs(corner - angle);
        // A corner exactly at the end is left to the closing point, which avoids an empty
        // triangle. The count test keeps a slot free for that point.
        if (distance >= remaining || count == rim.size() - 1) {
            break;
        }
        const float radians = glm::radians(corner);
        // Taking signs instead of the cosine and sine puts the point on the rect's corner without
        // scaling by 0.707.
        rim[count++] = (centre + half * glm::vec2(std::cos(radians) > 0 ? 1.0f : -1.0f,
                                                  std::sin(radians) > 0 ? 1.0f : -1.0f));
        remaining -= distance;
        angle = corner;
    }
    rim[count++] = onBoundary(angle + direction * remaining);
    const Vertex middle = vertex(centre);
    for (size_t i = 0; i + 1 < count; ++i) {
        // Counter-clockwise on screen, like every other UI triangle.
        if (clockwise) {
            out.insert(out.end(), {middle, vertex(rim[i + 1]), vertex(rim[i])});
        } else {
            out.insert(out.end(), {middle, vertex(rim[i]), vertex(rim[i + 1])});
        }
    }
}

} // namespace engine::ui
