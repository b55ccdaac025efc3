#pragma once

#include "engine/scene/RecordCodec.h"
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

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &TargetComponent::Collider},
                          RecordField{"Target", &TargetComponent::Target}};
    }
};
