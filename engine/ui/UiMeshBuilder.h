#pragma once

#include "engine/render/DrawList2D.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <span>

namespace engine::ui {

/// Appends screen-space geometry to a DrawList2D, merging consecutive geometry that uses the same
/// image into one batch. Texture coordinates put (0, 0) at the image's first (top) row, left.
class UiMeshBuilder {
public:
    using Vertex = render::DrawList2D::Vertex;
    using ImagePtr = std::shared_ptr<const render::Image2D>;

    explicit UiMeshBuilder(render::DrawList2D& list) : _list(list) {}

    /// An axis-aligned rectangle from `low` to `high` (screen pixels) showing the image region
    /// whose top-left is `uvTopLeft` and bottom-right `uvBottomRight`.
    void Quad(const ImagePtr& image, glm::vec2 low, glm::vec2 high, glm::vec2 uvTopLeft,
              glm::vec2 uvBottomRight, const glm::vec4& color);
    /// Independent triangles, three vertices each (a trailing partial triangle is ignored).
    void Triangles(const ImagePtr& image, std::span<const Vertex> vertices);

    render::DrawList2D& List() { return _list; }

private:
    render::DrawList2D::Batch& BatchFor(const ImagePtr& image);

    render::DrawList2D& _list;
};

} // namespace engine::ui
