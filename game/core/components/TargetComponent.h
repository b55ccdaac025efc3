#pragma once

#include "engine/scene/Ref.h"

namespace engine::physics {
class Collider;
} // namespace engine::physics

namespace engine::scene {
class Transform;
} // namespace engine::scene

/// What an alerted enemy pursues (enemies use Target only); never removed, so an alert lasts the level.
struct TargetComponent {
    engine::scene::Ref<engine::physics::Collider> Collider;
    engine::scene::Ref<engine::scene::Transform> Target;
};
