#include "game/player/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "game/core/RuntimeData.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/WalkComponent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/FieldOfView.h"

void AnimatorSystem::Run() {
    for (engine::ecs::Entity e : _movementFilter) {
        engine::anim::Animator* animator = _movementFilter.Get<AnimatorComponent>(e).Animator.Get();
        if (!animator) {
            continue;
        }
        animator->SetBool("isRun", _movementFilter.Get<DirectionComponent>(e).Direction != glm::vec3(0.0f));
        if (World->Has<EnemyComponent>(e)) {
            animator->SetBool("isTarget", World->Has<TargetComponent>(e));
            // Patrolling shows as walking only while the enemy's eyes have not caught the player.
            const Enemy* enemy = World->Get<EnemyComponent>(e).Enemy.Get();
            const FieldOfView* view = enemy ? enemy->FieldOfView.Get() : nullptr;
            const bool seesPlayer = view && view->PlayerTarget;
            animator->SetBool("isWalk", !seesPlayer && World->Has<WalkComponent>(e));
        }
    }

    for (engine::ecs::Entity e : _attackFilter) {
        // Once the player is dead, a frame with a swing pending drives no animator any more:
        // the rest of this pass and the death pass wait for a frame without one.
        if (World->Has<DeadFlag>(Runtime->PlayerEntity)) {
            return;
        }
        // Melee and boss enemies swing and drop the event; a ranged enemy keeps it for its shot.
        const Enemy* enemy = _attackFilter.Get<EnemyComponent>(e).Enemy.Get();
        if (!enemy || enemy->GetEnemyType() == EnemyType::Ranger) {
            continue;
        }
        if (engine::anim::Animator* animator = _attackFilter.Get<AnimatorComponent>(e).Animator.Get()) {
            animator->SetTrigger("isAttack");
        }
        World->Del<AttackEvent>(e);
    }

    for (engine::ecs::Entity e : _deadFilter) {
        if (engine::anim::Animator* animator = _deadFilter.Get<AnimatorComponent>(e).Animator.Get()) {
            animator->SetBool("isDead", World->Has<DeadFlag>(e));
        }
    }
}
