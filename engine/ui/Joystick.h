#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/JoystickAxis.h"

#include <glm/vec2.hpp>

namespace engine::render {
class Camera;
}

namespace engine::ui {

class RectTransform;

/// An on-screen stick. Its object is the touch area (it needs a raycast-target Graphic, which may
/// be fully transparent); Background is the stick's base and Handle the knob inside it.
///
/// The input is the pointer's offset from the Background's pivot in units of the Background's
/// half size on screen (so the rim is at length 1), restricted to Axes, then passed through
/// HandleInput: the base version zeroes it inside DeadZone and shortens it to length 1 beyond the
/// rim. The Handle is then placed at input x half size x HandleRange. A press counts as the first
/// drag; the release zeroes the input and re-centres the Handle.
class Joystick : public scene::Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
public:
    scene::Ref<RectTransform> Background;
    scene::Ref<RectTransform> Handle;
    JoystickAxis Axes = JoystickAxis::Both;
    /// Snap the reported axis values to -1, 0 or 1 (see Horizontal()).
    bool SnapX = false;
    bool SnapY = false;

    /// How far the Handle may travel, in Background half sizes; never negative.
    float HandleRange() const { return _handleRange; }
    void SetHandleRange(float range);
    /// Input shorter than this counts as none; kept in [0, 1].
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float zone);

    /// The axis values in [-1, 1]. With snapping on, an axis reads 0 while the stick points
    /// within 22.5 degrees of the other axis (or when its own value is 0) and +-1 otherwise; a
    /// stick restricted to one axis snaps by sign alone.
    float Horizontal() const;
    float Vertical() const;
    glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
    /// The unsnapped input.
    glm::vec2 Input() const { return _input; }

    /// The AnchoredPosition that puts the Background's pivot on a screen point. Without a
    /// Background placed under a canvas, the Background's current position (or zero).
    glm::vec2 ScreenPointToAnchoredPosition(glm::vec2 screen) const;

    void Start() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    /// A stick that goes away mid-press never hears the release, so it lets go here.
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<Joystick>& type);

protected:
    /// Decides what becomes of a raw input of length `magnitude` (direction `normalised`) for a
    /// Background of half size `radius` in its own units; `cam` is the event camera (none for
    /// screen-space canvases). Sets the input through SetInput.
    virtual void HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius, const render::Camera* cam);
    void SetInput(glm::vec2 input) { _input = input; }

private:
    float Snap(float value, bool horizontal) const;
    void Recentre();
    bool CheckParts();

    glm::vec2 _input{0.0f};
    float _handleRange = 1.0f;
    float _deadZone = 0.0f;
    bool _reportedMissingParts = false;
};

} // namespace engine::ui
