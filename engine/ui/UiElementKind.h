#pragma once

#include <cstdint>

namespace engine::ui {

/// What the UI module does with a component it meets while laying a canvas out. The module finds
/// it once per component type (keyed by the type's reflection entry), so a frame dispatches on
/// this tag and casts nothing.
enum class UiElementKind : std::uint8_t {
    Other,         // not a UI element the module handles (game scripts, colliders...)
    RectTransform, // places the object in its parent's rect
    Canvas,        // a root (or, below another canvas, an ordinary element)
    CanvasGroup,   // alpha and raycast blocking for the subtree
    Slider,        // places its fill and handle before the children are laid out
    Button,        // tints its target graphic
    Graphic,       // draws
};

} // namespace engine::ui
