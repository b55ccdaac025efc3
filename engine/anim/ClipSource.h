#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::anim {

/// Where a state's motion comes from: a clip of the controller's "Clips" by name ("Clip": "Run")
/// or a clip file ("Clip": {"asset": "anim/clips/Run.json"}). Empty: a state that animates nothing.
struct ClipSource {
    std::string InlineName;
    scene::Ref<AnimationClip> Asset;
    const AnimationClip* Resolved = nullptr; // set when the controller loads

    bool IsEmpty() const { return InlineName.empty() && !Asset; }
};

} // namespace engine::anim
