#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"
#include "game/gravitygun/SelectedTarget.h"

#include <vector>

namespace engine::physics {
class Collider;
class Rigidbody;
} // namespace engine::physics

/// What the gun has grabbed, in discovery order (Collider, Rigidbody unused); ShootSystem removes it.
struct SelectedTargetComponent {
    engine::scene::Ref<engine::physics::Collider> Collider;
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    std::vector<SelectedTarget> SelectedTargets;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &SelectedTargetComponent::Collider},
                          RecordField{"Rigidbody", &SelectedTargetComponent::Rigidbody},
                          RecordField{"SelectedTargets", &SelectedTargetComponent::SelectedTargets}};
    }
};
