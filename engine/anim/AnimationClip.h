#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

#include <string>
#include <vector>

namespace engine::anim {

/// Curves and events over Length seconds, looping or held at its end. As a file under assets/:
///   {"type": "AnimationClip", "Length": 1.0, "Loop": true,
///    "Curves": [{"Path": "Arm", "Property": "LocalRotation",
///                "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 1, "Value": [0, 0, 90]}]}],
///    "Events": [{"Time": 0.5, "Method": "Footstep", "Argument": "left"}]}
/// or inline in a controller's "Clips" with a "Name". See docs/animation.md.
class AnimationClip : public scene::Asset {
public:
    std::string Name;    // inline clips; files are named by their path
    float Length = 1.0f; // [Units: s] [Limit: > 0]
    bool Loop = false;
    std::vector<AnimationCurve> Curves;
    std::vector<AnimationEvent> Events;

    /// Rejects a length that is not positive, keys out of time order, events outside [0, Length].
    void Validate() const override;

    /// Name for messages: the inline name, else the asset path.
    const std::string& DisplayName() const { return Name.empty() ? AssetPath() : Name; }

    static void Reflect(scene::TypeBuilder<AnimationClip>& type);
};

} // namespace engine::anim
