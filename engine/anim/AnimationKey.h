#pragma once

#include <array>

namespace engine::anim {

/// One key of a curve: a time in seconds and up to four values (as many as the curve's width).
struct AnimationKey {
    float Time = 0.0f;
    std::array<float, 4> Value{};
};

} // namespace engine::anim
