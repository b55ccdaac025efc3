#pragma once

// Internal to the physics module: what the source files of PhysicsWorld share.

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

/// A pair that started touching in the last scan, waiting to be delivered; side 0 is the lower id.
struct PhysicsWorld::PendingContact {
    bool Trigger = false;
    scene::Ref<Collider> Self[2];
    scene::Ref<Rigidbody> SelfBody[2];
    scene::Collision Info[2];
};

inline PhysicsBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsBody*>(object->getUserPointer()) : nullptr;
}

/// The world pose of a transform, read cheaply for roots.
inline void ReadPose(const scene::Transform& t, glm::vec3& position, glm::quat& rotation) {
    if (!t.GetParent()) {
        position = t.LocalPosition;
        rotation = t.LocalRotation;
    } else {
        position = t.GetPosition();
        rotation = t.GetRotation();
    }
}

inline btTransform PoseToBullet(const glm::vec3& position, const glm::quat& rotation) {
    const float length = glm::length(rotation);
    const glm::quat unit = length > 1e-12f ? rotation / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return ToBullet(position, unit);
}

} // namespace engine::physics
