/*
 * Appends textured, coloured quads and triangles to a 2D draw list, where neighbouring shapes with
 * the same image share a batch. Each call takes the vertex count as its base before appending, so
 * its indices point at its own vertices, and then grows the batch's IndexCount to match.
 */
#include "engine/ui/UiMeshBuilder.h"

namespace engine::ui {

render::DrawList2D::Batch& UiMeshBuilder::BatchFor(const ImagePtr& image) {
    // Comparing just the last batch preserves drawing order: images A, B, A make three batches.
    if (_list.Batches.empty() || _list.Batches.back().Image != image) {
        render::DrawList2D::Batch& batch = _list.Batches.emplace_back();
        batch.Image = image;
        batch.FirstIndex = static_cast<uint32_t>(_list.Indices.size());
    }
    return _list.Batches.back();
}

void UiMeshBuilder::Quad(const ImagePtr& image, glm::vec2 low, glm::vec2 high, glm::vec2 uvTopLeft,
                         glm::vec2 uvBottomRight, const glm::vec4& color) {
    render::DrawList2D::Batch& batch = BatchFor(image);
    const auto base = static_cast<uint32_t>(_list.Vertices.size());
    // Low y takes the bottom texture coordinate, since positions run upwards while the texture
    // runs down from uvTopLeft.
    _list.Vertices.push_back({{low.x, low.y}, {uvTopLeft.x, uvBottomRight.y}, color});
    _list.Vertices.push_back({{high.x, low.y}, {uvBottomRight.x, uvBottomRight.y}, color});
    _list.Vertices.push_back({{high.x, high.y}, {uvBottomRight.x, uvTopLeft.y}, color});
    _list.Vertices.push_back({{low.x, high.y}, {uvTopLeft.x, uvTopLeft.y}, color});
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) {
        _list.Indices.push_back(base + index);
    }
    batch.IndexCount += 6;
}

void UiMeshBuilder::Triangles(const ImagePtr& image, std::span<const Vertex> vertices) {
    // Leftover vertices are dropped, so 7 become 6. Returning on zero comes before BatchFor, which
    // would otherwise add an empty batch.
    const size_t count = vertices.size() / 3 * 3;
    if (count == 0) {
        return;
    }
    render::DrawList2D::Batch& batch = BatchFor(image);
    const auto base = static_cast<uint32_t>(_list.Vertices.size());
    for (size_t i = 0; i < count; ++i) {
        _list.Vertices.push_back(vertices[i]);
        _list.Indices.push_back(base + static_cast<uint32_t>(i));
    }
    batch.IndexCount += static_cast<uint32_t>(count);
}

} // namespace engine::ui
