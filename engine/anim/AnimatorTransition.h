#pragma once

#include "engine/anim/AnimatorCondition.h"

#include <string>
#include <vector>

namespace engine::anim {

/// A way out of a state (or out of any state). It fires when every condition holds and, with
/// HasExitTime, in the frame the source state's normalised time passes ExitTime (for an ExitTime
/// below 1: passes it in any loop). A transition with exit time and no conditions fires on time
/// alone; one without either never fires. Duration is the cross-fade in seconds (0: at once).
struct AnimatorTransition {
    std::string Destination;
    std::vector<AnimatorCondition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1.0f;           // normalised time of the source state [Limit: >= 0]
    float Duration = 0.0f;           // [Units: s] [Limit: >= 0]
    bool CanTransitionToSelf = true; // any-state transitions only
    int DestinationIndex = -1;       // resolved when the controller loads
};

} // namespace engine::anim
