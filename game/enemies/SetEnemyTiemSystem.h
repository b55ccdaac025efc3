#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/TargetComponent.h"

/// Gives every alerted enemy that lacks one its attack timer.
class SetEnemyTiemSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, TargetComponent>> _filter{this};
};
