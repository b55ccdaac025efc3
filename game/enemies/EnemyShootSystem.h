#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TimeComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Fires one bullet per frame, from the first ranged enemy that is ready and sees the player.
class EnemyShootSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, TargetComponent, TimeComponent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
