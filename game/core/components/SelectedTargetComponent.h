#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"
#include "game/gravitygun/SelectedTarget.h"

#include <memory_resource>
#include <vector>

namespace engine::physics {
class Collider;
class Rigidbody;
} // namespace engine::physics

/// The memory of every selection list. A list is made at each press and freed at each shot; its
/// blocks go back to this pool and are handed out again, so a press after the first (or after
/// FindTargetsSystem's warm-up) takes nothing from the heap. Single-threaded, like the world.
inline std::pmr::memory_resource& SelectionMemory() {
    static std::pmr::unsynchronized_pool_resource memory(
        std::pmr::pool_options{.max_blocks_per_chunk = 0, .largest_required_pool_block = 1 << 16});
    return memory;
}

/// What the gun has grabbed, in discovery order (Collider, Rigidbody unused); ShootSystem removes it.
struct SelectedTargetComponent {
    engine::scene::Ref<engine::physics::Collider> Collider;
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    std::pmr::vector<SelectedTarget> SelectedTargets{&SelectionMemory()};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &SelectedTargetComponent::Collider},
                          RecordField{"Rigidbody", &SelectedTargetComponent::Rigidbody},
                          RecordField{"SelectedTargets", &SelectedTargetComponent::SelectedTargets}};
    }
};
