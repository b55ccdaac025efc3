#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/TargetComponent.h"

/// Picks the next patrol point of unalerted enemies that are not walking.
class EnemySetPointSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent>, engine::ecs::Exc<DeadFlag, TargetComponent>>
        _filter{this};
};
