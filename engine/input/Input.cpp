#include "engine/input/Input.h"

namespace engine::input {

Input& Input::State() {
    static Input state;
    return state;
}

void Input::PointerPressed(glm::vec2 position) {
    Input& s = State();
    s._position = position;
    s._pointerDown = true;
    s._pointerHeld = true;
}

void Input::PointerMoved(glm::vec2 position) { State()._position = position; }

void Input::PointerReleased(glm::vec2 position) {
    Input& s = State();
    s._position = position;
    s._pointerUp = true;
    s._pointerHeld = false;
}

void Input::KeyPressed(const std::string& key) {
    Input& s = State();
    s._keysDown.insert(key);
    s._keysHeld.insert(key);
}

void Input::KeyReleased(const std::string& key) { State()._keysHeld.erase(key); }

void Input::EndFrame() {
    Input& s = State();
    s._pointerDown = false;
    s._pointerUp = false;
    s._keysDown.clear();
}

void Input::Reset() { State() = Input(); }

} // namespace engine::input
