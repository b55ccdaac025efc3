#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/TargetComponent.h"

/// On levels that ask for it, alerts every enemy as soon as one is alerted.
class AllEnemiesTriggeredSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<TargetComponent>> _targetFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent>> _enemyFilter{this};
};
