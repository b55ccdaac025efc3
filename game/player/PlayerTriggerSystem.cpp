/*
 * Removes leftover contact events from the player in two separate passes, since an entity may
 * carry either kind without the other.
 */
#include "game/player/PlayerTriggerSystem.h"

#include "engine/ecs/World.h"

void PlayerTriggerSystem::Run() {
    for (engine::ecs::Entity e : _triggerFilter) {
        // The world is taken from the filter, as this system derives from ISystem and not from
        // Injects.
        _triggerFilter.GetWorld().Del<TriggerEvent>(e);
    }
    for (engine::ecs::Entity e : _collisionFilter) {
        _collisionFilter.GetWorld().Del<CollisionEvent>(e);
    }
}
