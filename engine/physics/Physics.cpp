#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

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
    found.clear();
    if (const PhysicsWorld* world = PhysicsWorld::Current()) {
        world->OverlapSphere(center, radius, layerMask, hitTriggers, found);
    }
}

std::vector<DebugShape> Physics::DebugShapes() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->DebugShapes() : std::vector<DebugShape>{};
}

glm::vec3 Physics::Gravity() {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->GetGravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

} // namespace engine::physics
