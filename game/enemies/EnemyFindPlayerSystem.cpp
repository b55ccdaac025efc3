#include "game/enemies/EnemyFindPlayerSystem.h"

#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TimeComponent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FieldOfView.h"
#include "game/player/Player.h"

#include <glm/geometric.hpp>

void EnemyFindPlayerSystem::Run() {
    ::Player* player = Runtime->Player.Get();
    for (engine::ecs::Entity e : _filter) {
        Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        if (!enemy) {
            continue;
        }
        engine::scene::Transform* candidate = nullptr;
        if (const FieldOfView* view = enemy->FieldOfView.Get()) {
            candidate = view->PlayerTarget.Get();
        }
        // Hearing overrides sight, and walls do not stop it.
        const EnemyStats* stats = enemy->EnemyStats.Get();
        if (player && stats &&
            glm::distance(player->GetTransform().GetPosition(), enemy->GetTransform().GetPosition()) <=
                stats->RangeHearing) {
            candidate = &player->GetTransform();
        }
        // An enemy that neither sees nor hears the player keeps the target it had.
        if (!candidate) {
            continue;
        }
        World->Get<TargetComponent>(e).Target = candidate;
        if (!World->Has<TimeComponent>(e)) {
            World->Get<TimeComponent>(e).Time = 0.0f; // the first blow is not held back by the cooldown
        }
    }
}
