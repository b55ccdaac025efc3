#pragma once

#include <cstdint>

namespace engine::ui {

/// What the UI module has done since it was made; read differences between frames.
struct UiStats {
    /// Layout passes (two a frame: input, then render): each walks the canvases, places the rects
    /// and compares the result with the layout it keeps.
    std::uint64_t LayoutPasses = 0;
    /// Passes whose result differed (a rect, the hierarchy, an active or enabled flag, a canvas
    /// group, the screen size) and replaced the kept layout.
    std::uint64_t LayoutChanges = 0;
    /// Draw-list rebuilds, only when the layout or a graphic's inputs (text, sprite, fill, colour,
    /// tint...) changed.
    std::uint64_t MeshBuilds = 0;
    /// Graphics that made their triangles again in those rebuilds: all of them after a layout
    /// change, else only those whose inputs changed.
    std::uint64_t GraphicsDrawn = 0;
};

} // namespace engine::ui
