#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::render {

/// A CPU-side RGBA8 image (glyph atlas, sprite, generated panel). The renderer uploads it once per
/// Version and keeps the GPU copy; bump Version after changing Pixels.
struct Image2D {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels; // Width * Height * 4, rows from the top
    uint64_t Version = 1;
};

/// Screen-space triangles for the UI and overlays, drawn after the 3D scene in submission order.
/// Positions are in pixels with the origin at the bottom left; a batch with a null image is
/// untextured (colour only). Its owner clears and refills it when what it shows changes.
struct DrawList2D {
    struct Vertex {
        glm::vec2 Position;
        glm::vec2 Uv;
        glm::vec4 Color;
    };
    struct Batch {
        std::shared_ptr<const Image2D> Image;
        uint32_t FirstIndex = 0;
        uint32_t IndexCount = 0;
        // Scissor rectangle in pixels (x, y, width, height); zero width means none.
        glm::vec4 Clip{0.0f};
    };

    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<Batch> Batches;

    void Clear() {
        Vertices.clear();
        Indices.clear();
        Batches.clear();
    }
};

} // namespace engine::render
