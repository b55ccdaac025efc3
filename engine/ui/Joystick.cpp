/*
 * Turns presses and drags on an on-screen stick into a two-axis input and moves the Handle to
 * match. A drag stores the raw offset in _input, lets the virtual HandleInput replace it, then
 * places the Handle from whatever _input holds, so an override steers both the reading and the
 * picture. Horizontal and Vertical derive their values from _input at each call; release and
 * disabling clear it.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::ui {

ENGINE_REFLECT(Joystick);

void Joystick::Reflect(scene::TypeBuilder<Joystick>& type) {
    type.Field("Background", &Joystick::Background)
        .Field("Handle", &Joystick::Handle)
        .Field("Axes", &Joystick::Axes)
        .Field("SnapX", &Joystick::SnapX)
        .Field("SnapY", &Joystick::SnapY)
        .Property("HandleRange", &Joystick::HandleRange, &Joystick::SetHandleRange)
        .Property("DeadZone", &Joystick::DeadZone, &Joystick::SetDeadZone);
}

void Joystick::SetHandleRange(float range) { _handleRange = std::isfinite(range) ? std::abs(range) : 1.0f; }

// A NaN would survive std::clamp and make every `magnitude > _deadZone` test false, muting the
// stick, so non-finite values become 0 first.
void Joystick::SetDeadZone(float zone) { _deadZone = std::isfinite(zone) ? std::clamp(zone, 0.0f, 1.0f) : 0.0f; }

bool Joystick::CheckParts() {
    if (Background && Handle) {
        return true;
    }
    // The flag limits the message to one per component, since OnDrag comes through here on every
    // event.
    if (!_reportedMissingParts) {
        _reportedMissingParts = true;
        Log::Write("Joystick on '" + GetObject().Path() + "' needs its Background and Handle set; it gives no input");
    }
    return false;
}

void Joystick::Start() {
    if (!CheckParts()) {
        return;
    }
    // The stick measures from the Background's centre, and the Handle sits at that centre at rest.
    Background->Pivot = glm::vec2(0.5f);
    // With anchors and pivot all at the centre of its parent, the Handle's AnchoredPosition is a
    // plain offset from that centre, which is how OnDrag and Recentre write it.
    Handle->AnchorMin = Handle->AnchorMax = Handle->Pivot = glm::vec2(0.5f);
    Handle->AnchoredPosition = glm::vec2(0.0f);
}

void Joystick::OnPointerDown(const PointerEvent& event) { OnDrag(event); }

void Joystick::OnDrag(const PointerEvent& event) {
    if (!CheckParts()) {
        return;
    }
    const auto space = Background->ComputeSpace();
    if (!space) {
        return;
    }
    const glm::vec2 radius = space->RectSize * 0.5f;
    // Half the Background's size in screen pixels: the canvas scale (and any scaling above) included.
    const glm::vec2 radiusOnScreen = radius * space->Scale;
    // A Background with no size or scaled to nothing would divide by zero below; the previous
    // input stays in place.
    if (radiusOnScreen.x == 0.0f || radiusOnScreen.y == 0.0f) {
        return;
    }
    // A Background 200 units wide at scale 2 has a half size of 200 pixels, so a pointer 100
    // pixels right of the pivot gives x = 0.5.
    glm::vec2 input = (event.Position - space->Origin) / radiusOnScreen;
    if (Axes == JoystickAxis::Horizontal) {
        input.y = 0.0f;
    } else if (Axes == JoystickAxis::Vertical) {
        input.x = 0.0f;
    }
    const float magnitude = glm::length(input);
    const glm::vec2 normalised = magnitude > 0.0f ? input / magnitude : glm::vec2(0.0f);
    // Stored before the call because the base HandleInput leaves _input alone between the dead
    // zone and the rim.
    _input = input;
    HandleInput(magnitude, normalised, radius, nullptr);
    Handle->AnchoredPosition = _input * radius * _handleRange;
}

void Joystick::HandleInput(float magnitude, glm::vec2 normalised, glm::vec2, const render::Camera*) {
    // A length exactly equal to the dead zone counts as none.
    if (magnitude > _deadZone) {
        if (magnitude > 1.0f) {
            _input = normalised;
        }
    } else {
        _input = glm::vec2(0.0f);
    }
}

void Joystick::OnPointerUp(const PointerEvent&) { Recentre(); }

void Joystick::OnDisable() { Recentre(); }

void Joystick::Recentre() {
    _input = glm::vec2(0.0f);
    if (Handle) {
        Handle->AnchoredPosition = glm::vec2(0.0f);
    }
}

float Joystick::Snap(float value, bool horizontal) const {
    if (value == 0.0f) {
        return 0.0f;
    }
    const float sign = value > 0.0f ? 1.0f : -1.0f;
    if (Axes != JoystickAxis::Both) {
        return sign;
    }
    // The angle of the stick from straight up, 0 to 180 degrees.
    const float length = glm::length(_input);
    // A nonzero value means _input is not zero, so the division is defined; the clamp keeps
    // rounding from pushing the cosine outside acos's domain. Input (0.3, 0.9) lies about 18
    // degrees from up, so the horizontal axis reads 0 and the vertical 1.
    const float angle = glm::degrees(std::acos(std::clamp(_input.y / length, -1.0f, 1.0f)));
    if (horizontal) {
        return angle < 22.5f || angle > 157.5f ? 0.0f : sign;
    }
    return angle > 67.5f && angle < 112.5f ? 0.0f : sign;
}

float Joystick::Horizontal() const {
    // The base HandleInput limits the length to 1, but an override may set a longer input.
    const float x = std::clamp(_input.x, -1.0f, 1.0f);
    return SnapX ? Snap(x, true) : x;
}

float Joystick::Vertical() const {
    const float y = std::clamp(_input.y, -1.0f, 1.0f);
    return SnapY ? Snap(y, false) : y;
}

glm::vec2 Joystick::ScreenPointToAnchoredPosition(glm::vec2 screen) const {
    const RectTransform* background = Background.Get();
    if (!background) {
        return glm::vec2(0.0f);
    }
    glm::vec2 anchored;
    return background->ScreenPointToAnchoredPosition(screen, anchored) ? anchored : background->AnchoredPosition;
}

} // namespace engine::ui
