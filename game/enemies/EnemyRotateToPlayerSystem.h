#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/RotateComponent.h"
#include "game/core/components/TargetComponent.h"

/// Turns alerted enemies to face their target and shows their pursuit effect.
class EnemyRotateToPlayerSystem : public Injects {
public:
    EnemyRotateToPlayerSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, RotateComponent, TargetComponent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
