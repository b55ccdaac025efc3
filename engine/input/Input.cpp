/*
 * Turns fed pointer and key events into one shared state that the game polls. Each feeding call
 * tells the listener first and then updates the state, so a listener that reads Input still sees
 * the values from before the event. Held flags last until the release, edge flags until EndFrame.
 */
#include "engine/input/Input.h"

namespace engine::input {

Input& Input::State() {
    static Input state;
    return state;
}

void Input::Tell(InputEvent::Kind kind, glm::vec2 position, const std::string& key) {
    if (_listener) {
        _listener(InputEvent{kind, position, key});
    }
}

void Input::PointerPressed(glm::vec2 position) {
    Input& s = State();
    s.Tell(InputEvent::Kind::PointerDown, position);
    s._position = position;
    s._pointerDown = true;
    s._pointerHeld = true;
}

void Input::PointerMoved(glm::vec2 position) {
    Input& s = State();
    s.Tell(InputEvent::Kind::PointerMove, position);
    s._position = position;
}

void Input::PointerReleased(glm::vec2 position) {
    Input& s = State();
    s.Tell(InputEvent::Kind::PointerUp, position);
    s._position = position;
    s._pointerUp = true;
    s._pointerHeld = false;
}

void Input::KeyPressed(const std::string& key) {
    Input& s = State();
    s.Tell(InputEvent::Kind::KeyDown, s._position, key);
    s._keysDown.insert(key);
    s._keysHeld.insert(key);
}

void Input::KeyReleased(const std::string& key) {
    Input& s = State();
    s.Tell(InputEvent::Kind::KeyUp, s._position, key);
    // Only the held set changes: a key pressed and released between two frames still reads as down
    // for the coming frame.
    s._keysHeld.erase(key);
}

void Input::EndFrame() {
    Input& s = State();
    s._pointerDown = false;
    s._pointerUp = false;
    s._keysDown.clear();
}

void Input::Reset() {
    Input& s = State();
    // Assigning a fresh Input would wipe the listener too, so it is moved out first and put back
    // afterwards.
    std::function<void(const InputEvent&)> listener = std::move(s._listener);
    s = Input();
    s._listener = std::move(listener);
}

void Input::SetListener(std::function<void(const InputEvent&)> listener) { State()._listener = std::move(listener); }

} // namespace engine::input
