/*
 * Handles patrol walks in two passes over different filters. The first turns a WalkEvent into an
 * agent destination and a WalkComponent holding the same position; the second measures the enemy
 * against that position and ends the walk.
 */
#include "game/enemies/EnemyWalkingSystem.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Transform.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/StandStill.h"

#include <glm/geometric.hpp>

namespace {

constexpr float Arrived = 0.5f; // closer than this to the patrol point counts as there

} // namespace

void EnemyWalkingSystem::Run() {
    for (engine::ecs::Entity e : _startFilter) {
        const Enemy* enemy = _startFilter.Get<EnemyComponent>(e).Enemy.Get();
        engine::nav::NavMeshAgent* agent = _startFilter.Get<NavMeshComponent>(e).NavMeshAgent.Get();
        if (!enemy || !agent) {
            continue;
        }
        const int32_t index = _startFilter.Get<WalkEvent>(e).Index;
        // With 3 points, indexes 0 to 2 pass, while -1 and 3 are skipped and leave the agent as it
        // was.
        if (index < 0 || static_cast<size_t>(index) >= enemy->WalkToPoints.size()) {
            continue;
        }
        const engine::scene::Transform* point = enemy->WalkToPoints[static_cast<size_t>(index)].Get();
        if (!point) {
            continue;
        }
        const glm::vec3 position = point->GetPosition();
        agent->SetDestination(position);
        // Get attaches the component if the entity has none, which is what brings it into the
        // arrival pass; a new event during a walk overwrites the old goal.
        World->Get<WalkComponent>(e).Position = position;
    }

    for (engine::ecs::Entity e : _arrivalFilter) {
        const Enemy* enemy = _arrivalFilter.Get<EnemyComponent>(e).Enemy.Get();
        engine::nav::NavMeshAgent* agent = _arrivalFilter.Get<NavMeshComponent>(e).NavMeshAgent.Get();
        if (!enemy || !agent) {
            continue;
        }
        // Height counts as well: 0.3 m aside and 0.3 m up is about 0.42, arrived, but 0.4 and 0.4
        // is about 0.57, not yet.
        if (glm::distance(enemy->GetTransform().GetPosition(), _arrivalFilter.Get<WalkComponent>(e).Position) <
            Arrived) {
            StandStill(*agent);
            World->Del<WalkComponent>(e);
        }
    }
}
