#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TimeComponent.h"

/// Starts the melee swing (AttackEvent) of a melee or boss enemy that stands within reach of its
/// target (no direction left to walk) once its cooldown is over. While an enemy is mid-swing no
/// enemy after it in the filter order starts one in that frame.
class EnemyAttackSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, TargetComponent, DirectionComponent, TimeComponent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
