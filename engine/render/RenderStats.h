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
    int64_t BuildNs = 0;      // CPU time to build the frame
    int64_t SubmitNs = 0;     // CPU time the backend took to issue it (0 headless)
    bool Gpu = false;         // a backend drew the frame
};

} // namespace engine::render
