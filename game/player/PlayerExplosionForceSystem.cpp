/*
 * Applies a backward force to the player's rigidbody for an explosion event on the same entity,
 * skipping a player without a body.
 */
#include "game/player/PlayerExplosionForceSystem.h"

#include "engine/physics/Rigidbody.h"
#include "game/core/StaticData.h"
#include "game/core/components/PlayerComponent.h"
#include "game/player/Boy.h"
#include "game/player/Player.h"

void PlayerExplosionForceSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const ::Player* player = _filter.Get<PlayerComponent>(e).Player.Get();
        const ::Boy* body = player ? player->Boy.Get() : nullptr;
        if (engine::physics::Rigidbody* rigidbody = body ? body->Rigidbody.Get() : nullptr) {
            // The direction comes from where the player faces, not from the blast's position:
            // facing (0, 0, 1) gives (0, 0, -ExplosionForce).
            rigidbody->AddForce(-player->GetTransform().Forward() * Static->ExplosionForce);
        }
    }
}
