#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/NavMeshComponent.h"
#include "game/core/components/TargetComponent.h"

/// Runs alerted enemies towards their target; they stand still within reach and while attacking.
class EnemyMoveToPlayerSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, NavMeshComponent, TargetComponent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
