#pragma once

#include "engine/anim/AnimatorState.h"
#include "engine/anim/AnimatorTransition.h"

#include <string>
#include <vector>

namespace engine::anim {

/// One state machine. Layers after the first override what they animate, mixed in by Weight.
/// Any-state transitions are tried before the current state's own.
struct AnimatorLayer {
    std::string Name;
    float Weight = 1.0f;      // [Limit: 0-1]; the first layer always counts fully
    std::string DefaultState; // the first state when empty
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> AnyStateTransitions;
    int DefaultStateIndex = 0; // resolved when the controller loads
};

} // namespace engine::anim
