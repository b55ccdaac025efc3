#pragma once

#include "engine/anim/AnimatorTransition.h"
#include "engine/anim/BlendTree1D.h"
#include "engine/anim/ClipSource.h"
#include "engine/anim/StateBehaviourDef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::anim {

/// A state of a layer: one motion (a clip, a blend tree, or nothing), its playback speed
/// (times a float parameter when SpeedParameter is set), its behaviours and its transitions
/// (tried in order; the first that holds fires).
struct AnimatorState {
    std::string Name;
    int32_t NameHash = 0;
    ClipSource Clip;
    std::optional<BlendTree1D> BlendTree;
    float Speed = 1.0f;
    std::string SpeedParameter;
    std::vector<StateBehaviourDef> Behaviours;
    std::vector<AnimatorTransition> Transitions;
    int SpeedParameterIndex = -1; // resolved when the controller loads
};

} // namespace engine::anim
