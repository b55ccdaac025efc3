/*
 * Draws a sprite into a rect as a plain quad, nine slices or a partial fill. Populate resolves the
 * sprite, chooses the rect to cover and hands quads or triangles in screen space to the mesh
 * builder. Fills pass through two scratch vectors that keep their capacity between calls. The
 * comparison methods cover the fields that Graphic's float snapshot leaves out.
 */
#include "engine/ui/Image.h"

#include "engine/ui/FillGeometry.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiResources.h"

#include <algorithm>
#include <vector>

namespace engine::ui {

ENGINE_REFLECT(Image);

void Image::Reflect(scene::TypeBuilder<Image>& type) {
    // Linking the base type lets Graphic's field walk reach Color and RaycastTarget after the
    // fields listed here.
    type.Base<Graphic>()
        .Field("Sprite", &Image::Sprite)
        .Field("Type", &Image::Type)
        .Field("FillMethod", &Image::FillMethod)
        .Field("FillOrigin", &Image::FillOrigin)
        .Field("FillAmount", &Image::FillAmount)
        .Field("FillClockwise", &Image::FillClockwise)
        .Field("PreserveAspect", &Image::PreserveAspect)
        .Field("Border", &Image::Border);
}

namespace {

// Border holds left, bottom, right and top in x, y, z, w. One sprite pixel of border covers one
// local unit unless the rect is too small for both sides.
void DrawSliced(UiMeshBuilder& mesh, const UiMeshBuilder::ImagePtr& sprite, const RectSpace& space,
                glm::vec2 low, glm::vec2 high, glm::vec4 border, const glm::vec4& color) {
    // Columns and rows of the nine cells in local units and in texture coordinates.
    const glm::vec2 size = high - low;
    // Borders wider than the rect shrink together: 60 + 60 in a width of 90 gives a factor of
    // 0.75, so 45 each and an empty middle column. The test for a positive sum avoids dividing by
    // zero when the rect's size is negative.
    const float shrinkX =
        border.x + border.z > size.x && border.x + border.z > 0 ? size.x / (border.x + border.z) : 1.0f;
    const float shrinkY =
        border.y + border.w > size.y && border.y + border.w > 0 ? size.y / (border.y + border.w) : 1.0f;
    const float xs[4] = {low.x, low.x + border.x * shrinkX, high.x - border.z * shrinkX, high.x};
    const float ys[4] = {low.y, low.y + border.y * shrinkY, high.y - border.w * shrinkY, high.y};
    const float w = static_cast<float>(sprite->Width);
    const float h = static_cast<float>(sprite->Height);
    // Texture cuts use the unshrunk border, so a squeezed corner still shows its whole part of the
    // sprite.
    const float us[4] = {0.0f, border.x / w, 1.0f - border.z / w, 1.0f};
    const float vs[4] = {1.0f, 1.0f - border.y / h, border.w / h, 0.0f}; // v runs down the image
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Empty cells are skipped, such as the outer columns when the side borders are zero.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) {
                continue;
            }
            mesh.Quad(sprite, space.ToScreen({xs[column], ys[row]}),
                      space.ToScreen({xs[column + 1], ys[row + 1]}), {us[column], vs[row + 1]},
                      {us[column + 1], vs[row]}, color);
        }
    }
}

} // namespace

Image::Image() {
    // The most any image type draws (nine slices; a fill is at most five triangles), so that an
    // image first shown while playing, or a fill sweeping past its corners, allocates nothing.
    ReserveQuads(9);
    _fill.reserve(FillGeometry::MaxVertices);
    _vertices.reserve(FillGeometry::MaxVertices);
}

// A new string, enum or integer field that affects drawing must be added both here and in
// KeepDrawInputsOtherThanFloats, or changing it leaves the old triangles in use.
bool Image::DrawInputsOtherThanFloatsChanged() const {
    return _drawnInputs.Sprite != Sprite || _drawnInputs.Type != Type ||
           _drawnInputs.FillMethod != FillMethod || _drawnInputs.FillOrigin != FillOrigin;
}

void Image::KeepDrawInputsOtherThanFloats() {
    if (_drawnInputs.Sprite != Sprite) {
        _drawnInputs.Sprite = Sprite;
    }
    _drawnInputs.Type = Type;
    _drawnInputs.FillMethod = FillMethod;
    _drawnInputs.FillOrigin = FillOrigin;
}

void Image::Populate(UiMeshBuilder& mesh, UiResources& resources, const RectSpace& space,
                     const glm::vec4& multiplier) {
    const glm::vec4 color = Color * multiplier;
    const std::shared_ptr<const render::Image2D> sprite = resources.GetSprite(Sprite);
    glm::vec2 low = space.RectMin;
    glm::vec2 high = space.RectMin + space.RectSize;
    // Slicing takes precedence over PreserveAspect. Without a usable sprite it falls through to
    // the plain quad, which also avoids dividing by a zero width or height. Negative borders count
    // as zero.
    if (Type == ImageType::Sliced && sprite && sprite->Width > 0 && sprite->Height > 0) {
        DrawSliced(mesh, sprite, space, low, high, glm::max(Border, glm::vec4(0.0f)), color);
        return;
    }
    if (PreserveAspect && sprite && sprite->Width > 0 && sprite->Height > 0 && space.RectSize.x > 0 &&
        space.RectSize.y > 0) {
        const float aspect = static_cast<float>(sprite->Width) / static_cast<float>(sprite->Height);
        glm::vec2 fitted = space.RectSize;
        // Shrinks the side that is too long for the sprite. A 200 x 100 sprite in a 300 x 300 rect
        // has aspect 2 against 1, so the height becomes 150, centred in the rect.
        if (fitted.x / fitted.y > aspect) {
            fitted.x = fitted.y * aspect;
        } else {
            fitted.y = fitted.x / aspect;
        }
        const glm::vec2 centre = (low + high) * 0.5f;
        low = centre - fitted * 0.5f;
        high = centre + fitted * 0.5f;
    }
    if (Type != ImageType::Filled) {
        mesh.Quad(sprite, space.ToScreen(low), space.ToScreen(high), {0.0f, 0.0f}, {1.0f, 1.0f}, color);
        return;
    }
    _fill.clear();
    // Build ties the first coordinate to `low`, the bottom left, where v is 1 because image rows
    // run downwards. The quad above takes its coordinates from the top left instead. The fill
    // covers the fitted rect, so the amount is a share of the visible sprite.
    FillGeometry::Build(low, high, {0.0f, 1.0f}, {1.0f, 0.0f}, FillMethod, FillOrigin, FillAmount,
                        FillClockwise, _fill);
    _vertices.clear();
    for (const FillGeometry::Vertex& v : _fill) {
        _vertices.push_back({space.ToScreen(v.Position), v.Uv, color});
    }
    mesh.Triangles(sprite, _vertices);
}

} // namespace engine::ui
