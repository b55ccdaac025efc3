#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Kills a damaged enemy: ragdoll, dead look, coins and drops, then DeadFlag and DeadEvent.
class EnemyDeadSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, DamageEvent>, engine::ecs::Exc<DeadFlag>> _filter{
        this};
};
