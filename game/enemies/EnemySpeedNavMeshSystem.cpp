/*
 * Copies RunSpeed or WalkSpeed from the enemy's stats into its agent on every run, chosen by
 * whether the entity has a TargetComponent at that moment, so losing the target brings the walk
 * speed back.
 */
#include "game/enemies/EnemySpeedNavMeshSystem.h"

#include "engine/nav/NavMeshAgent.h"
#include "game/core/components/TargetComponent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"

void EnemySpeedNavMeshSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        engine::nav::NavMeshAgent* agent = _filter.Get<NavMeshComponent>(e).NavMeshAgent.Get();
        const EnemyStats* stats = enemy ? enemy->EnemyStats.Get() : nullptr;
        if (!agent || !stats) {
            continue;
        }
        agent->Speed = World->Has<TargetComponent>(e) ? stats->RunSpeed : stats->WalkSpeed;
    }
}
