/*
 * Walks the entities that carry a DeadEvent, spawns a pooled key over each one whose enemy has
 * SpawnKey set, and remembers the entity in _dropped so that a later run skips it.
 */
#include "game/enemies/EnemySpawnKeySystem.h"

#include "engine/scene/Transform.h"
#include "game/enemies/Enemy.h"
#include "game/level/ObjectPoolController.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

void EnemySpawnKeySystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const Enemy* enemy = _filter.Get<EnemyComponent>(e).Enemy.Get();
        if (!enemy || !enemy->SpawnKey || std::find(_dropped.begin(), _dropped.end(), e) != _dropped.end()) {
            continue;
        }
        ObjectPoolController* pools = ObjectPoolController::Instance();
        if (!pools) {
            return;
        }
        const glm::vec3 at = enemy->GetTransform().GetPosition() + glm::vec3(0.0f, KeyHeight, 0.0f);
        pools->SpawnFromPool("key", at, glm::quat(1, 0, 0, 0)); // a missing pool is logged there
        // Marked only after the spawn call: a run that returns early for want of pools leaves the
        // enemy unmarked.
        _dropped.push_back(e);
    }
}
