#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::ui {

/// A UI element's own coordinate system as laid out on the screen: its rect in its own units
/// (canvas units, origin at its pivot, y up) and the per-axis mapping from those units to screen
/// pixels (origin at the bottom left). Rects are never rotated, so the mapping is a scale and an
/// offset.
struct RectSpace {
    glm::vec2 RectMin{0.0f};  // own units, relative to the pivot
    glm::vec2 RectSize{0.0f}; // own units
    glm::vec2 Origin{0.0f};   // screen pixels of the pivot
    glm::vec2 Scale{1.0f};    // screen pixels per own unit

    glm::vec2 ToScreen(glm::vec2 local) const { return Origin + Scale * local; }
    /// The own-units point under a screen point; false (and `local` untouched) when the element
    /// is scaled to nothing on an axis.
    bool ToLocal(glm::vec2 screen, glm::vec2& local) const {
        if (Scale.x == 0.0f || Scale.y == 0.0f) {
            return false;
        }
        local = (screen - Origin) / Scale;
        return true;
    }
    /// The rect in screen pixels as (x, y, width, height) with width and height >= 0.
    glm::vec4 ScreenRect() const {
        const glm::vec2 a = ToScreen(RectMin);
        const glm::vec2 b = ToScreen(RectMin + RectSize);
        const glm::vec2 low = glm::min(a, b);
        const glm::vec2 high = glm::max(a, b);
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    /// Inside or on the edge.
    bool Contains(glm::vec2 screen) const {
        const glm::vec4 r = ScreenRect();
        return screen.x >= r.x && screen.y >= r.y && screen.x <= r.x + r.z && screen.y <= r.y + r.w;
    }
};

} // namespace engine::ui
