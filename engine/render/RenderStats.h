#pragma once

#include <cstdint>

namespace engine::render {

/// What the last rendered frame held and cost.
struct RenderStats {
    int DrawCalls = 0;        // issued by the GPU backend, or planned when headless
    int PlannedDrawCalls = 0; // what the built frame asks for (RenderFrame::PlannedDrawCalls)
    int Batches = 0;          // mesh batches (instanced draws of the main pass)
    int Instances = 0;        // mesh instances in those batches
    int Particles = 0;        // particles drawn
    int UiBatches = 0;        // 2D batches
    // Since the module was made: opaque draw-order sorts (only when a renderer came or went or a
    // material, mesh or shadow flag changed) and depth sorts (frames with 2+ transparent meshes).
    uint64_t KeySorts = 0;
    uint64_t DepthSorts = 0;
    int64_t BuildNs = 0;  // CPU time to build the frame
    int64_t SubmitNs = 0; // CPU time the backend took to issue it (0 headless)
    bool Gpu = false;     // a backend drew the frame
};

} // namespace engine::render
