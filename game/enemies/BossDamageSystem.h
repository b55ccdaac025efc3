#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Costs a boss one health per hit, flashing or killing it; opens the locked door once every boss is down.
class BossDamageSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<BossDamageEvent, EnemyComponent>, engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
