#pragma once

#include "engine/anim/AnimatorParameterType.h"

#include <string>

namespace engine::anim {

/// One typed parameter of a controller and its default. Only the default that matches Type is
/// meaningful (triggers start unset).
struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float DefaultFloat = 0.0f;
    int DefaultInt = 0;
    bool DefaultBool = false;
};

} // namespace engine::anim
