/*
 * Starts a missing timer at 0; the Has test keeps later runs from resetting one already there.
 */
#include "game/enemies/SetEnemyTiemSystem.h"

#include "game/core/components/TimeComponent.h"

void SetEnemyTiemSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        if (!World->Has<TimeComponent>(e)) {
            World->Get<TimeComponent>(e).Time = 0.0f;
        }
    }
}
