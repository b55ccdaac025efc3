/*
 * Handles the time between the player's death and the loss of the level. While the player lives,
 * each run pushes the deadline forward; once a DeadFlag appears the deadline stands still, and the
 * body and the enemies' sight are dealt with on every run until play ends. Nothing happens outside
 * the Play state, so the deadline is not moved there either.
 */
#include "game/player/PlayerDeadSystem.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/core/components/LoseEvent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/FieldOfView.h"
#include "game/player/Boy.h"
#include "game/player/Player.h"

void PlayerDeadSystem::Run() {
    if (Runtime->GameState != GameState::Play) {
        return;
    }
    const float now = static_cast<float>(engine::Time::GameTime());
    const bool dead = !_deadPlayerFilter.empty();
    if (!dead) {
        // With TimeToLose 3 and the last living run at 20, the deadline stays at 23 and the first
        // run later than 23 raises the loss.
        _time = now + Static->TimeToLose;
        return;
    }
    if (now > _time) {
        World->Get<LoseEvent>(World->NewEntity());
    }

    for (engine::ecs::Entity e : _deadPlayerFilter) {
        const ::Player* player = _deadPlayerFilter.Get<PlayerComponent>(e).Player.Get();
        if (!player) {
            continue;
        }
        // Tested first so that the collider is switched off once and not on every run.
        if (engine::physics::Collider* collider = player->Collider.Get(); collider && collider->IsEnabled()) {
            collider->SetEnabled(false);
        }
        const ::Boy* body = player->Boy.Get();
        if (engine::physics::Rigidbody* rigidbody = body ? body->Rigidbody.Get() : nullptr) {
            // Each switch re-enters the body in the simulation: only when it changes.
            if (rigidbody->GetUseGravity()) {
                rigidbody->SetUseGravity(false);
            }
            // With the collider off the ground no longer holds the body, so gravity goes too;
            // being kinematic, it also stops answering to forces.
            if (!rigidbody->GetIsKinematic()) {
                rigidbody->SetIsKinematic(true);
            }
        }
    }

    // Repeated on every run while the player is dead, so a target that was set again in the
    // meantime is cleared as well.
    for (engine::ecs::Entity e : _enemyFilter) {
        const ::Enemy* enemy = _enemyFilter.Get<EnemyComponent>(e).Enemy.Get();
        if (::FieldOfView* view = enemy ? enemy->FieldOfView.Get() : nullptr) {
            view->PlayerTarget = {};
        }
    }
}
