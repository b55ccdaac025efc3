#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

/// What a pointer handler is told; all in screen pixels, origin at the bottom left.
struct PointerEvent {
    glm::vec2 Position{0.0f};
    /// Movement since the previous event of this press (zero for pointer-down).
    glm::vec2 Delta{0.0f};
    /// Where the press began.
    glm::vec2 PressPosition{0.0f};
};

} // namespace engine::ui
