/*
 * Passes a hit on as a DamageEvent on the enemy's own entity, where EnemyDeadSystem's filter looks
 * for it, and leaves the CollisionEvent in place for that system's HitDirection.
 */
#include "game/enemies/EnemyCollisionSystem.h"

#include "engine/physics/Collider.h"
#include "game/core/components/DamageEvent.h"

void EnemyCollisionSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const CollisionEvent& hit = _filter.Get<CollisionEvent>(e);
        if (!hit.Collider) {
            return;
        }
        World->Get<DamageEvent>(e).Position = hit.CollisionPosition;
    }
}
