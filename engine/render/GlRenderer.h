#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/render/GlProgram.h"
#include "engine/render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::render {

/// Draws built frames with OpenGL 3.3 core (or OpenGL ES 3.0): the sky gradient, a shadow map
/// from the directional light, instanced mesh batches with flat lambert lighting, hemisphere
/// ambient, shadows and fog, camera-facing particles, then the 2D list on top. Meshes and 2D
/// images are uploaded once per Version and dropped when unused for a while. Construct and use
/// it with the context current; Initialize must succeed before Submit draws anything.
class Mesh;

class GlRenderer : public RenderBackend {
public:
    explicit GlRenderer(bool gles = false);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds shaders and buffers. Returns false (logged) when a shader does not build or the
    /// shadow framebuffer is incomplete; the renderer then stays unusable.
    bool Initialize();
    bool IsReady() const { return _ready; }

    /// Draws the frame into the framebuffer bound now (the window's) at frame.Width x Height;
    /// returns the draw calls issued.
    int Submit(const RenderFrame& frame) override;

private:
    struct GpuMesh {
        uint32_t Vao = 0;
        uint32_t Vertices = 0;
        uint32_t Indices = 0;
        int IndexCount = 0;
        uint64_t Version = 0;
        int64_t LastUsed = 0;
    };
    struct GpuImage {
        std::weak_ptr<const Image2D> Source;
        uint32_t Texture = 0;
        uint64_t Version = 0;
        int64_t LastUsed = 0;
    };

    GpuMesh& Upload(const Mesh& mesh);
    uint32_t Texture(const std::shared_ptr<const Image2D>& image);
    void BindInstances(uint32_t firstInstance);
    int DrawShadows(const RenderFrame& frame);
    int DrawSky(const RenderFrame& frame);
    int DrawMeshes(const RenderFrame& frame);
    int DrawParticles(const RenderFrame& frame);
    int Draw2D(const RenderFrame& frame);
    int Draw2D(const DrawList2D& list, int width, int height);
    void Evict();

    bool _gles;
    bool _ready = false;
    int64_t _frame = 0;
    GlProgram _lit;
    GlProgram _depth;
    GlProgram _sky;
    GlProgram _particles;
    GlProgram _ui;
    uint32_t _emptyVao = 0;
    uint32_t _instanceBuffer = 0;
    size_t _instanceCapacity = 0;
    uint32_t _shadowFbo = 0;
    uint32_t _shadowTexture = 0;
    uint32_t _particleVao = 0;
    uint32_t _particleQuad = 0;
    uint32_t _particleBuffer = 0;
    size_t _particleCapacity = 0;
    uint32_t _uiVao = 0;
    uint32_t _uiVertices = 0;
    uint32_t _uiIndices = 0;
    uint32_t _white = 0;
    std::unordered_map<uint64_t, GpuMesh> _meshes;
    std::vector<float> _interleaved; // upload scratch, kept so that meshes redrawn every frame cost no allocation
    std::unordered_map<const Image2D*, GpuImage> _images;
};

} // namespace engine::render
