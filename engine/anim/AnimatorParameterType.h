#pragma once

namespace engine::anim {

/// The value kinds of an animator parameter. A trigger is a bool that a transition using it
/// resets when it fires.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

} // namespace engine::anim
