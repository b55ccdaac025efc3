#pragma once

#include "engine/ui/ImageFillMethod.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

namespace engine::ui {

/// The triangles that cover the filled part of a rectangle.
class FillGeometry {
public:
    struct Vertex {
        glm::vec2 Position;
        glm::vec2 Uv;
    };
    /// The most vertices one Build appends: a radial fan through the start, four corners and the
    /// end (five triangles); a bar or a whole rect takes six.
    static constexpr size_t MaxVertices = 15;

    /// Appends to `out` triangles (three vertices each) covering the part of the rect [low, high] that
    /// `amount` (clamped to 0-1) fills from `origin` (see ImageFillMethod; out-of-range origins count as 0).
    /// Texture coordinates are interpolated between `uvAtLow` (at `low`) and `uvAtHigh`. A radial fill sweeps
    /// about the centre, clockwise or not, measuring angles as if the rect were square (a fill of 0.125 from
    /// the bottom reaches a corner). Nothing for amount 0.
    static void Build(glm::vec2 low, glm::vec2 high, glm::vec2 uvAtLow, glm::vec2 uvAtHigh,
                      ImageFillMethod method, int origin, float amount, bool clockwise,
                      std::vector<Vertex>& out);
    /// The same into a new vector.
    static std::vector<Vertex> Build(glm::vec2 low, glm::vec2 high, glm::vec2 uvAtLow, glm::vec2 uvAtHigh,
                                     ImageFillMethod method, int origin, float amount, bool clockwise) {
        std::vector<Vertex> out;
        Build(low, high, uvAtLow, uvAtHigh, method, origin, amount, clockwise, out);
        return out;
    }
};

} // namespace engine::ui
