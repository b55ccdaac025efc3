#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BossDamageEvent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Keeps the boss health bar at the bosses' total health.
/// Init: sets the bar up for the level's bosses, or hides it.
class BossUISystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<BossDamageEvent>> _filter{this};
};
