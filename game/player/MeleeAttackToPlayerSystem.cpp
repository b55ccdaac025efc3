/*
 * Resolves melee blows by measuring from the stored position of the blow to where the player is
 * now. A hit creates one entity for the damage and another for the effect at the player's
 * position; the blow is then removed, hit or miss.
 */
#include "game/player/MeleeAttackToPlayerSystem.h"

#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/PlayerDamageEvent.h"
#include "game/enemies/EnemyStats.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

void MeleeAttackToPlayerSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const AttackToPlayerEvent& blow = _filter.Get<AttackToPlayerEvent>(e);
        const ::Player* player = Runtime->Player.Get();
        // A blow from an enemy without stats has no reach; it misses like one out of range.
        const ::EnemyStats* stats = blow.EnemyStats.Get();
        if (player && stats) {
            const glm::vec3 target = player->GetTransform().GetPosition();
            // With RangeEnd 2, a distance of 2 hits and 2.1 misses.
            if (glm::distance(blow.Position, target) <= stats->RangeEnd) {
                // Each hit gets an entity of its own, so blows from two enemies in one frame count
                // as two hits.
                World->Get<PlayerDamageEvent>(World->NewEntity());
                World->Get<DamageEvent>(World->NewEntity()).Position = target;
            }
        }
        // The reference blow points into the component removed here, so it must not be read after
        // this.
        World->Del<AttackToPlayerEvent>(e);
    }
}
