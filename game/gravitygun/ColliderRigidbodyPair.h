#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {
class Collider;
class Rigidbody;
} // namespace engine::physics

/// One body part of a RagdollController: its collider and body, and where the part sits on the
/// standing character (local to its parent), to put it back there.
struct ColliderRigidbodyPair {
    engine::scene::Ref<engine::physics::Collider> Collider;
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    glm::vec3 StartPosition{0.0f};
    glm::quat StartRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &ColliderRigidbodyPair::Collider},
                          RecordField{"Rigidbody", &ColliderRigidbodyPair::Rigidbody},
                          RecordField{"StartPosition", &ColliderRigidbodyPair::StartPosition},
                          RecordField{"StartRotation", &ColliderRigidbodyPair::StartRotation}};
    }
};
