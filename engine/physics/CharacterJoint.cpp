/*
 * Registers the joint's fields and hands the joint to the physics world when it is enabled and
 * back out when disabled. No constraint is made here.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/PhysicsWorldLink.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

ENGINE_REFLECT(CharacterJoint);

void CharacterJoint::Reflect(scene::TypeBuilder<CharacterJoint>& type) {
    using J = CharacterJoint;
    type.Field("ConnectedBody", &J::ConnectedBody)
        .Field("Anchor", &J::Anchor)
        .Field("Axis", &J::Axis)
        .Field("SwingAxis", &J::SwingAxis)
        .Field("Swing1Limit", &J::Swing1Limit)
        .Field("Swing2Limit", &J::Swing2Limit)
        .Field("TwistLimit", &J::TwistLimit)
        .Field("EnableCollision", &J::EnableCollision);
}

CharacterJoint::CharacterJoint() = default;
// Defined where Bullet's header is included, because destroying the unique_ptr needs the complete
// btTypedConstraint, which the class's header only forward-declares.
CharacterJoint::~CharacterJoint() = default;

void CharacterJoint::OnEnable() {
    PhysicsWorld::Link::Register(*this);
}

void CharacterJoint::OnDisable() {
    PhysicsWorld::Link::Unregister(*this);
}

} // namespace engine::physics
