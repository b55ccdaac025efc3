#pragma once

namespace engine::tween {

/// How a repeated tween starts its next pass: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

} // namespace engine::tween
