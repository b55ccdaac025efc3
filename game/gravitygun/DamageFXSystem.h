#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/DamageEvent.h"

/// Not built yet: only its filters exist until the enemy work.
/// Plays the hit effects of damage and of boss hits.
class DamageFXSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<DamageEvent>> _damageFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<BossDamageEvent>> _bossDamageFilter{this};
};
