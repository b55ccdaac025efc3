#pragma once

namespace engine::render {

struct RenderFrame;

/// Something that can draw a built frame (the OpenGL renderer). The render module calls it once
/// per frame with a complete frame; it returns the number of draw calls it issued.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual int Submit(const RenderFrame& frame) = 0;
};

} // namespace engine::render
