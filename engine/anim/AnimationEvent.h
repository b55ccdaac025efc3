#pragma once

#include <string>

namespace engine::anim {

/// A method call at a time of a clip, sent to every component of the animator's own object that
/// has a reflected method of that name (with the string argument when HasArgument).
struct AnimationEvent {
    float Time = 0.0f; // [Units: s]
    std::string Method;
    std::string Argument;
    bool HasArgument = false;
};

} // namespace engine::anim
