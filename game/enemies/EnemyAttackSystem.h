#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TimeComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Starts the melee swing of an enemy standing within reach whose cooldown is over.
class EnemyAttackSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, TargetComponent, DirectionComponent, TimeComponent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
