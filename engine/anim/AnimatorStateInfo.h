#pragma once

#include <cstdint>
#include <string_view>

namespace engine::anim {

/// A snapshot of a playing state. NormalizedTime counts loops (1.5 = halfway through the second
/// pass; a clip that does not loop goes on past 1 while it holds its last pose). Name points into
/// the controller, which lives as long as the engine's assets.
struct AnimatorStateInfo {
    std::string_view Name;
    int32_t NameHash = 0;
    float NormalizedTime = 0.0f;
    float Length = 0.0f; // [Units: s] of one pass at speed 1
    float Speed = 1.0f;  // the state's effective speed (state speed x parameter x animator speed)
    bool Loop = false;

    bool IsName(std::string_view name) const { return name == Name; }
};

} // namespace engine::anim
