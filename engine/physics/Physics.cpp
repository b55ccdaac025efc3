/*
 * Forwards each static query to the PhysicsWorld of the engine running at the time of the call,
 * and gives an empty result, or a default gravity, when there is none. A RaycastRegion works in
 * two stages: Gather stores the sphere and filters and has the world fill the region, then Raycast
 * hands that region back to the current world with each ray.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastRegion.h"

namespace engine::physics {

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->Raycast(origin, direction, maxDistance, layerMask, hitTriggers) : std::nullopt;
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                                              bool hitTriggers) {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->OverlapSphere(center, radius, layerMask, hitTriggers) : std::vector<Collider*>{};
}

void Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& found, uint32_t layerMask,
                            bool hitTriggers) {
    // Cleared before the lookup, so a reused list holds no colliders from an earlier call even
    // when no engine runs.
    found.clear();
    if (const PhysicsWorld* world = PhysicsWorld::Current()) {
        world->OverlapSphere(center, radius, layerMask, hitTriggers, found);
    }
}

void RaycastRegion::Gather(glm::vec3 center, float radius, uint32_t layerMask, bool hitTriggers) {
    _center = center;
    _radius = radius;
    _layerMask = layerMask;
    _hitTriggers = hitTriggers;
    _candidates.clear();
    // Null when no engine runs: the region then keeps its new sphere and filters but has no
    // candidates.
    _world = PhysicsWorld::Current();
    if (_world) {
        _world->Gather(*this);
    }
}

std::optional<RaycastHit> RaycastRegion::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) const {
    // Gathered in another engine's world (or none): the running one answers, as Physics::Raycast.
    const PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) {
        return std::nullopt;
    }
    return world->Raycast(*this, origin, direction, maxDistance);
}

std::vector<DebugShape> Physics::DebugShapes() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->DebugShapes() : std::vector<DebugShape>{};
}

glm::vec3 Physics::Gravity() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    // The same value PhysicsWorld's _gravity starts from before any settings are loaded.
    return world ? world->GetGravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

} // namespace engine::physics
