#pragma once

#include "engine/anim/AnimationKey.h"
#include "engine/anim/CurveProperty.h"

#include <string>
#include <vector>

namespace engine::anim {

/// Keys over time for one property of one object below the animator ("" is the animator's own
/// object, "Body/Arm" a path of child names). Width is the number of floats per key: 3 for the
/// transform properties, 1 for Active, the field's float count for a component field.
struct AnimationCurve {
    std::string Path;
    CurveProperty Property = CurveProperty::LocalPosition;
    std::string Component; // type name, for Property == Field
    std::string Field;     // reflected field name, for Property == Field
    CurveInterpolation Interpolation = CurveInterpolation::Linear;
    int Width = 0;
    std::vector<AnimationKey> Keys; // by time, non-decreasing

    /// Writes Width floats for `time` seconds: the first key's value before it, the last key's
    /// after it. Does nothing on a curve without keys.
    void Evaluate(float time, float* out) const;
};

} // namespace engine::anim
