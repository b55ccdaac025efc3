/*
 * Turns a player's contact with a win zone into a single WinEvent, and puts the player on the lift
 * when close enough.
 */
#include "game/core/LiftToNextLeveltSystem.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"
#include "game/core/Lift.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/WinEvent.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

void LiftToNextLeveltSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const Lift* lift = _filter.Get<MoveToLiftComponent>(e).Lift.Get();
        Player* player = _filter.Get<PlayerComponent>(e).Player.Get();
        engine::scene::Transform* point = lift ? lift->Point.Get() : nullptr;
        // Without its lift or player there is no platform to stand on; the win still counts.
        if (point && player &&
            glm::distance(point->GetPosition(), player->GetTransform().GetPosition()) < RideDistance) {
            World->Del<MoveToLiftComponent>(e);
            World->Get<DirectionComponent>(e).Direction = glm::vec3(0.0f, 0.0f, 1.0f);
            player->GetTransform().SetParent(point, true);
            if (engine::anim::Animator* animator = lift->Animator.Get()) {
                animator->SetBool("end", true);
            }
        }
        // Set outside the distance check, so both outcomes leave the filter and the next run
        // raises no second win.
        World->Get<WinFlag>(e);
        // The event gets its own entity, so its removal leaves the player's components alone.
        World->Get<WinEvent>(World->NewEntity());
    }
}
