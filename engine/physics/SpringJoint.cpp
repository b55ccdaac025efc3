#include "engine/physics/SpringJoint.h"

#include "engine/physics/PhysicsWorldLink.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

ENGINE_REFLECT(SpringJoint);

void SpringJoint::Reflect(scene::TypeBuilder<SpringJoint>& type) {
    using S = SpringJoint;
    type.Field("Spring", &S::Spring)
        .Field("Damper", &S::Damper)
        .Field("AutoConfigureConnectedAnchor", &S::AutoConfigureConnectedAnchor)
        .Field("Anchor", &S::Anchor)
        .Field("ConnectedAnchor", &S::ConnectedAnchor)
        .Field("MinDistance", &S::MinDistance)
        .Field("MaxDistance", &S::MaxDistance)
        .Field("ConnectedBody", &S::ConnectedBody);
}

void SpringJoint::OnEnable() {
    PhysicsWorld::Link::Register(*this);
}

void SpringJoint::OnDisable() {
    PhysicsWorld::Link::Unregister(*this);
}

} // namespace engine::physics
