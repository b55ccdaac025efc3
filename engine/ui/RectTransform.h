#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectSpace.h"

#include <glm/vec2.hpp>

#include <optional>

namespace engine::scene {
class Object;
}

namespace engine::ui {

class Canvas;

/// The 2D placement of a UI object inside its parent's rect (our Transform is 3D, so UI layout
/// lives in this component; the Transform's position and rotation are ignored by the UI, its
/// LocalScale x and y scale the rect about its pivot, children included).
///
/// Convention, all in canvas units (reference pixels of the Canvas, y up, x right):
/// - AnchorMin / AnchorMax are fractions of the parent rect (0,0 = its bottom left, 1,1 = its top
///   right). Equal anchors pin the rect to one point; different ones stretch it with the parent.
/// - Size = (AnchorMax - AnchorMin) * parent size + SizeDelta.
/// - Pivot is a fraction of this rect (0.5,0.5 = centre); scaling happens about it, and it is the
///   origin of the rect's local coordinates.
/// - AnchoredPosition is the pivot's offset from the anchor reference point, the point between
///   the anchors at the pivot's fractions: AnchorMin + (AnchorMax - AnchorMin) * Pivot.
/// An object under a canvas without a RectTransform fills its parent's rect exactly.
class RectTransform : public scene::Component {
public:
    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 Pivot{0.5f};
    glm::vec2 AnchoredPosition{0.0f};
    glm::vec2 SizeDelta{100.0f};

    /// Counted in the UI module while it exists, so that its layout lists have room for every
    /// rect of the level at once.
    RectTransform();
    ~RectTransform() override;

    /// This rect's space when its parent's space is `parent` (the object's LocalScale included).
    RectSpace PlaceIn(const RectSpace& parent) const;
    /// The anchor reference point in the parent's local units (see AnchoredPosition).
    glm::vec2 AnchorReference(const RectSpace& parent) const;

    /// The rect as laid out now on the current screen, found by walking up to the outermost
    /// enabled Canvas (active flags do not matter, so hidden widgets can be placed). Empty when
    /// the object is under no canvas.
    std::optional<RectSpace> ComputeSpace() const;
    /// The same for any object (one without a RectTransform fills its parent's rect).
    static std::optional<RectSpace> SpaceOf(const scene::Object& object);

    /// The rect's size in its own units; zero when under no canvas.
    glm::vec2 RectSize() const;
    /// The rect in screen pixels (x, y, width, height); zero when under no canvas.
    glm::vec4 ScreenRect() const;
    /// The screen point in this rect's local units (origin at the pivot). False when the object is
    /// under no canvas or scaled to nothing.
    bool ScreenPointToLocalPoint(glm::vec2 screen, glm::vec2& local) const;
    /// The AnchoredPosition that would put this rect's pivot on the screen point. False when the
    /// object is under no canvas or its parent is scaled to nothing.
    bool ScreenPointToAnchoredPosition(glm::vec2 screen, glm::vec2& anchored) const;

    /// The outermost enabled Canvas above (or on) this object; nullptr when there is none.
    Canvas* GetCanvas() const;

    static void Reflect(scene::TypeBuilder<RectTransform>& type);

private:
    bool _counted = false;
};

} // namespace engine::ui
