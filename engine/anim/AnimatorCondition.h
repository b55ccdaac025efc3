#pragma once

#include "engine/anim/AnimatorConditionMode.h"

#include <string>

namespace engine::anim {

/// One test of a transition: parameter, mode and (for the comparisons) the threshold. Int
/// comparisons use the threshold as an integer.
struct AnimatorCondition {
    std::string Parameter;
    AnimatorConditionMode Mode = AnimatorConditionMode::True;
    float Threshold = 0.0f;
    int ParameterIndex = -1; // resolved when the controller loads
};

} // namespace engine::anim
