/*
 * Decides when a melee or boss enemy begins its swing, from what other systems left on the entity:
 * the zero direction EnemyMoveToPlayerSystem writes within reach and the timer
 * EnemyFindPlayerSystem adds. A swing puts an AttackEvent on the same entity and restarts the
 * timer.
 */
#include "game/enemies/EnemyAttackSystem.h"

#include "engine/core/Time.h"
#include "game/core/components/AttackEvent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"

void EnemyAttackSystem::Run() {
    const float now = static_cast<float>(engine::Time::GameTime());
    for (engine::ecs::Entity e : _filter) {
        const ::Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        if (!enemy) {
            continue;
        }
        const EnemyType type = enemy->GetEnemyType();
        if (type != EnemyType::Melee && type != EnemyType::Boss) {
            continue;
        }
        if (enemy->EnemyState == EnemyState::Attack) {
            return;
        }
        TimeComponent& cooldown = _filter.Get<TimeComponent>(e);
        // Time holds the moment the cooldown ends, not what is left of it: a swing at 10 with a
        // cooldown of 1.5 stores 11.5. The exact comparison with zero works because the mover
        // assigns zero rather than computing it.
        if (cooldown.Time < now && _filter.Get<DirectionComponent>(e).Direction == glm::vec3(0.0f)) {
            cooldown.Time = now + (enemy->EnemyStats ? enemy->EnemyStats->AttackCooldown : 0.0f);
            World->Get<AttackEvent>(e);
        }
    }
}
