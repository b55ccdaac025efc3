/*
 * Converts each bullet contact on the living player into separate damage and effect entities, so
 * that several hits in one frame stay distinct.
 */
#include "game/player/PlayerCollisionBulletSystem.h"

#include "game/core/components/DamageEvent.h"
#include "game/core/components/PlayerDamageEvent.h"

void PlayerCollisionBulletSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        World->Get<PlayerDamageEvent>(World->NewEntity());
        World->Get<DamageEvent>(World->NewEntity()).Position = _filter.Get<CollisionBulletEvent>(e).Position;
        // Removed after its position has been copied, so one contact is not counted again on the
        // next run.
        World->Del<CollisionBulletEvent>(e);
    }
}
