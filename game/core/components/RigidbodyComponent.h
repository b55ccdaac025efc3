#pragma once

#include "engine/scene/Ref.h"

namespace engine::physics {
class Rigidbody;
} // namespace engine::physics

/// The player's rigid body, which MoveSystem drives.
struct RigidbodyComponent {
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
};
