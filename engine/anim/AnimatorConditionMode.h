#pragma once

namespace engine::anim {

/// How a condition tests its parameter. True/False test bools, Greater/Less floats and ints,
/// Equals/NotEquals ints, Trigger a set trigger.
enum class AnimatorConditionMode { True, False, Greater, Less, Equals, NotEquals, Trigger };

} // namespace engine::anim
