#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/RectSpace.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstddef>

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

    /// This graphic's own triangles as its last Populate made them; the UI module joins those of
    /// every graphic into its draw list, and keeps them while the graphic's inputs stay the same.
    render::DrawList2D& Triangles() { return _triangles; }
    const render::DrawList2D& Triangles() const { return _triangles; }

    ~Graphic() override;

    static void Reflect(scene::TypeBuilder<Graphic>& type);

protected:
    /// Takes room for `quads` quads in Triangles(), and tells the UI module, so that neither the
    /// graphic's first drawing nor the draw list it joins allocates while playing.
    void ReserveQuads(size_t quads);

    /// The inputs reflection cannot read as floats (strings, enums, ints); a subclass that draws
    /// from such fields compares them here with the copy its KeepDrawInputsOtherThanFloats made.
    virtual bool DrawInputsOtherThanFloatsChanged() const { return false; }
    virtual void KeepDrawInputsOtherThanFloats() {}

private:
    // The reflected float fields in field order, kept in place so that a graphic's first drawing
    // allocates nothing; a type with more floats than this is drawn again on every pass.
    static constexpr size_t MaxDrawnFloats = 48;

    glm::vec4 _tint{1.0f};
    bool _drawn = false;
    glm::vec4 _drawnTint{1.0f};
    std::array<float, MaxDrawnFloats> _drawnFloats{};
    size_t _drawnFloatCount = 0;
    bool _tooManyFloats = false;
    render::DrawList2D _triangles;
    size_t _reportedVertices = 0; // the room this graphic counts in the UI module's
};

} // namespace engine::ui
