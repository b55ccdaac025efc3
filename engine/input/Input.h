#pragma once

#include "engine/input/InputEvent.h"

#include <glm/vec2.hpp>

#include <functional>

#include <string>
#include <unordered_set>

namespace engine::input {

/// The primary pointer (the mouse's left button or the first touch) and the keyboard, as the game
/// reads them during a frame. The window feeds it from real events, the simulator from a script.
/// Edge flags (down / up this frame) hold for the one frame that follows the event.
class Input {
public:
    static bool GetPointerDown() { return State()._pointerDown; }
    static bool GetPointer() { return State()._pointerHeld; }
    static bool GetPointerUp() { return State()._pointerUp; }
    /// Screen position in pixels, origin at the bottom left.
    static glm::vec2 PointerPosition() { return State()._position; }
    /// Keys by name ("W", "T", "Escape").
    static bool GetKeyDown(const std::string& key) { return State()._keysDown.contains(key); }
    static bool GetKey(const std::string& key) { return State()._keysHeld.contains(key); }

    // Feeding, between frames.
    static void PointerPressed(glm::vec2 position);
    static void PointerMoved(glm::vec2 position);
    static void PointerReleased(glm::vec2 position);
    static void KeyPressed(const std::string& key);
    static void KeyReleased(const std::string& key);
    /// Called by the frame loop once the frame that saw the events is over.
    static void EndFrame();
    /// Forgets everything (a new run). The listener stays.
    static void Reset();
    /// Hears every event fed from now on, in order (a recording); an empty function stops it.
    static void SetListener(std::function<void(const InputEvent&)> listener);

private:
    static Input& State();

    glm::vec2 _position{0.0f};
    bool _pointerDown = false;
    bool _pointerHeld = false;
    bool _pointerUp = false;
    std::unordered_set<std::string> _keysDown;
    std::unordered_set<std::string> _keysHeld;
    std::function<void(const InputEvent&)> _listener;

    void Tell(InputEvent::Kind kind, glm::vec2 position, const std::string& key = {});
};

} // namespace engine::input
