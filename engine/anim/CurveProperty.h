#pragma once

namespace engine::anim {

/// What a curve drives on its target object: the local transform (rotation as Euler degrees),
/// the object's own active flag, or a reflected float-like field of one of its components.
enum class CurveProperty { LocalPosition, LocalRotation, LocalScale, Active, Field };

/// Between two keys: a straight line, or the earlier key's value held until the next.
enum class CurveInterpolation { Linear, Step };

} // namespace engine::anim
