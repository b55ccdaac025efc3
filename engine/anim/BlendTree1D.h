#pragma once

#include "engine/anim/BlendTreeChild.h"

#include <string>
#include <vector>

namespace engine::anim {

/// Clips blended by one float parameter: the two children whose thresholds enclose the value
/// share the weight linearly; below the first or above the last threshold that child plays alone.
struct BlendTree1D {
    std::string Parameter;
    std::vector<BlendTreeChild> Children; // strictly increasing thresholds
    int ParameterIndex = -1;              // resolved when the controller loads

    /// Fills one weight per child (summing to 1) for a parameter value.
    void Weights(float value, float* weights) const;
};

} // namespace engine::anim
