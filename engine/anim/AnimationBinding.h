#pragma once

#include "engine/anim/CurveProperty.h"

#include <string>

namespace engine::anim {

/// One distinct thing a controller's clips animate: a property of the object at Path below the
/// animator (a component field when Property == Field). Curves of different clips that drive the
/// same thing share a binding, so cross-fades blend them.
struct AnimationBinding {
    std::string Path;
    CurveProperty Property = CurveProperty::LocalPosition;
    std::string Component;
    std::string Field;
    int Width = 0;

    bool SameTarget(const AnimationBinding& other) const {
        return Path == other.Path && Property == other.Property && Component == other.Component &&
               Field == other.Field;
    }
};

} // namespace engine::anim
