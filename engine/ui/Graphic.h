#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectSpace.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine::ui {

class UiMeshBuilder;
class UiResources;

/// Base of the UI components that draw (Image, Text). They draw in their object's rect, in
/// hierarchy order, and can be hit by the pointer.
class Graphic : public scene::Component {
public:
    /// RGBA, 0-1, not premultiplied.
    glm::vec4 Color{1.0f};
    /// Whether the pointer can hit this graphic (and so reach the handlers of its object and its
    /// ancestors, and stop the pointer from reaching what lies beneath).
    bool RaycastTarget = true;

    /// Appends this graphic's triangles for its rect laid out as `space`. Every colour it draws
    /// is multiplied by `multiplier`: the Button tint times the canvas groups' alpha.
    virtual void Populate(UiMeshBuilder& mesh, UiResources& resources, const RectSpace& space,
                          const glm::vec4& multiplier) = 0;

    /// A colour multiplier owned by a Button's transition (white when none).
    const glm::vec4& Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }

    /// Whether an input of Populate changed since the last KeepDrawInputs (always true before the
    /// first): the tint, every reflected float, bool or vector field (Color, FillAmount, FontSize,
    /// any added later too) and what DrawInputsOtherThanFloatsChanged compares.
    bool DrawInputsChanged() const;
    /// Remembers the inputs the draw list was just built from.
    void KeepDrawInputs();

    static void Reflect(scene::TypeBuilder<Graphic>& type);

protected:
    /// The inputs reflection cannot read as floats (strings, enums, ints); a subclass that draws
    /// from such fields compares them here with the copy its KeepDrawInputsOtherThanFloats made.
    virtual bool DrawInputsOtherThanFloatsChanged() const { return false; }
    virtual void KeepDrawInputsOtherThanFloats() {}

private:
    glm::vec4 _tint{1.0f};
    bool _drawn = false;
    glm::vec4 _drawnTint{1.0f};
    std::vector<float> _drawnFloats; // the reflected float fields in field order
};

} // namespace engine::ui
