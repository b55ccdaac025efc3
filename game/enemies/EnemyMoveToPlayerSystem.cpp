/*
 * Steers alerted enemies and leaves the outcome for EnemyAttackSystem. Beyond reach the agent is
 * sent to the target and DirectionComponent gets the way there; within reach the agent stops and
 * the direction becomes zero, which the attack system takes as leave to swing.
 */
#include "game/enemies/EnemyMoveToPlayerSystem.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Transform.h"
#include "game/core/components/DirectionComponent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/StandStill.h"

#include <glm/geometric.hpp>

void EnemyMoveToPlayerSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        engine::nav::NavMeshAgent* agent = _filter.Get<NavMeshComponent>(e).NavMeshAgent.Get();
        engine::scene::Transform* target = _filter.Get<TargetComponent>(e).Target.Get();
        if (!enemy || !agent || !target) {
            continue;
        }
        const glm::vec3 t = target->GetPosition();
        const glm::vec3 p = enemy->GetTransform().GetPosition();
        // A swing in progress holds the whole pass: enemies after this one keep last frame's
        // destination and direction until no earlier enemy is attacking.
        if (enemy->EnemyState == EnemyState::Attack) {
            StandStill(*agent);
            return;
        }
        const EnemyStats* stats = enemy->EnemyStats.Get();
        // Without stats the reach is 0, so the enemy walks on until it is exactly at the target.
        const float reach = stats ? stats->RangeEnd : 0.0f;
        glm::vec3& direction = World->Get<DirectionComponent>(e).Direction;
        // Reach is measured with height, while the direction is flat and not normalised: from the
        // origin to (3, 1, 4) the distance is about 5.1 and the direction (3, 0, 4).
        if (glm::distance(p, t) > reach) {
            agent->SetDestination(t);
            direction = glm::vec3(t.x - p.x, 0.0f, t.z - p.z);
        } else {
            StandStill(*agent);
            direction = glm::vec3(0.0f);
        }
    }
}
