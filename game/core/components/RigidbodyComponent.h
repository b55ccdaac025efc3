#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

namespace engine::physics {
class Rigidbody;
} // namespace engine::physics

/// The player's rigid body, which MoveSystem drives.
struct RigidbodyComponent {
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Rigidbody", &RigidbodyComponent::Rigidbody}};
    }
};
