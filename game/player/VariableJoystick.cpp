/*
 * Places, shows and hides the stick's base around the engine's Joystick, which is still passed
 * each touch. Start and later enables put the base away at its rest point; a press in any mode but
 * Fixed moves it to the touch and shows it. During a drag Dynamic pulls the base along, and on
 * release Floating sends it back to rest.
 */
#include "game/player/VariableJoystick.h"

#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <cmath>

ENGINE_REFLECT(VariableJoystick);

void VariableJoystick::Reflect(engine::scene::TypeBuilder<VariableJoystick>& type) {
    type.Base<engine::ui::Joystick>()
        .Field("joystickType", &VariableJoystick::joystickType)
        .Property("MoveThreshold", static_cast<float (VariableJoystick::*)() const>(&VariableJoystick::MoveThreshold),
                  static_cast<void (VariableJoystick::*)(float)>(&VariableJoystick::MoveThreshold));
}

// NaN and infinities become 1 and -2 becomes 2, so HandleInput compares against a finite,
// non-negative threshold.
void VariableJoystick::MoveThreshold(float value) { moveThreshold = std::isfinite(value) ? std::abs(value) : 1.0f; }

glm::vec2 VariableJoystick::RestPosition() const {
    const glm::vec2 screen = engine::ui::UiModule::CurrentScreenSize();
    return ScreenPointToAnchoredPosition({0.5f * screen.x, screen.y / 10.0f});
}

void VariableJoystick::Start() {
    Joystick::Start();
    if (!Background) {
        return;
    }
    // Read before PutAway, which overwrites the anchored position with the rest point.
    fixedPosition = Background->AnchoredPosition;
    _started = true;
    PutAway();
}

void VariableJoystick::OnEnable() {
    Joystick::OnEnable();
    // Before Start has run, the authored position isn't recorded yet, and moving the base here
    // would lose it.
    if (_started) {
        PutAway();
    }
}

void VariableJoystick::PutAway() {
    if (!Background) {
        return;
    }
    SetMode(joystickType);
    // Has to follow SetMode, which switches the base on.
    Background->GetObject().SetActive(false);
    if (Handle) {
        Handle->AnchoredPosition = glm::vec2(0.0f);
    }
}

void VariableJoystick::SetMode(JoystickType) {
    if (!Background) {
        return;
    }
    Background->AnchoredPosition = RestPosition();
    Background->GetObject().SetActive(true);
}

void VariableJoystick::OnPointerDown(const engine::ui::PointerEvent& event) {
    if (joystickType != JoystickType::Fixed && Background) {
        Background->AnchoredPosition = ScreenPointToAnchoredPosition(event.Position);
        Background->GetObject().SetActive(true);
    }
    Joystick::OnPointerDown(event);
}

void VariableJoystick::OnPointerUp(const engine::ui::PointerEvent& event) {
    if (joystickType == JoystickType::Floating && Background) {
        Background->AnchoredPosition = RestPosition();
    }
    Joystick::OnPointerUp(event);
}

void VariableJoystick::HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius,
                                   const engine::render::Camera* cam) {
    if (joystickType == JoystickType::Dynamic && magnitude > moveThreshold && Background) {
        // Only the excess moves the base: magnitude 1.5 at threshold 1 shifts it half a radius
        // along the pull.
        const glm::vec2 difference = normalised * (magnitude - moveThreshold) * radius;
        Background->AnchoredPosition += difference;
    }
    Joystick::HandleInput(magnitude, normalised, radius, cam);
}
