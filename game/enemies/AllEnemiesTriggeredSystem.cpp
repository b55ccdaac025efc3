#include "game/enemies/AllEnemiesTriggeredSystem.h"

#include "game/core/SceneData.h"

void AllEnemiesTriggeredSystem::Run() {
    if (!Scene || !Scene->AllEnemiesTriggered) {
        return;
    }
    for (engine::ecs::Entity e : _enemyFilter) {
        if (_targetFilter.empty()) {
            return;
        }
        // Every target in the game is the player, so the first holder's target is everyone's.
        // The target filter is not iterated here, so an enemy given a target joins it at once.
        const engine::ecs::Entity first = *_targetFilter.begin();
        const engine::scene::Ref<engine::scene::Transform> target = _targetFilter.Get<TargetComponent>(first).Target;
        World->Get<TargetComponent>(e).Target = target;
    }
}
