#pragma once

#include <glm/vec2.hpp>

#include <string>

namespace engine::input {

/// One thing fed to Input between two frames, as a recorder hears it.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

    Kind Type = Kind::PointerMove;
    glm::vec2 Position{0.0f}; // pointer events
    std::string Key;          // key events
};

} // namespace engine::input
