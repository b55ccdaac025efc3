#include "game/player/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "game/core/RuntimeData.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/TargetComponent.h"

void AnimatorSystem::Run() {
    for (engine::ecs::Entity e : _movementFilter) {
        engine::anim::Animator* animator = _movementFilter.Get<AnimatorComponent>(e).Animator.Get();
        if (!animator) {
            continue;
        }
        animator->SetBool("isRun", _movementFilter.Get<DirectionComponent>(e).Direction != glm::vec3(0.0f));
        if (World->Has<EnemyComponent>(e)) {
            animator->SetBool("isTarget", World->Has<TargetComponent>(e));
            // "isWalk" (patrolling with no player in view) needs the enemy's field of view, which
            // belongs to the Enemy behaviour; it is set here once enemies carry one.
        }
    }

    for ([[maybe_unused]] engine::ecs::Entity e : _attackFilter) {
        // Once the player is dead, a frame with a swing pending drives no animator any more:
        // the rest of this pass and the death pass wait for a frame without one.
        if (World->Has<DeadFlag>(Runtime->PlayerEntity)) {
            return;
        }
        // Melee and boss enemies swing ("isAttack") and drop the event, a ranged enemy keeps it
        // for its shot; that choice reads the enemy's type from the Enemy behaviour, which is
        // not part of the game yet, so every AttackEvent stays for now.
    }

    for (engine::ecs::Entity e : _deadFilter) {
        if (engine::anim::Animator* animator = _deadFilter.Get<AnimatorComponent>(e).Animator.Get()) {
            animator->SetBool("isDead", World->Has<DeadFlag>(e));
        }
    }
}
