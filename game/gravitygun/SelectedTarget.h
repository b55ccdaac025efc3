#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

namespace engine::physics {
class Collider;
class Rigidbody;
class SpringJoint;
} // namespace engine::physics

/// One collider the gravity gun has grabbed, with the body it is attached to and, once MagnetSystem
/// has hung it at the gravity point, the joint that holds it (empty until then).
struct SelectedTarget {
    engine::scene::Ref<engine::physics::Collider> Collider;
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    engine::scene::Ref<engine::physics::SpringJoint> SpringJoint;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &SelectedTarget::Collider},
                          RecordField{"Rigidbody", &SelectedTarget::Rigidbody},
                          RecordField{"SpringJoint", &SelectedTarget::SpringJoint}};
    }
};
