#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/AttackToPlayerEvent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Turns an enemy's melee blow into a hit when the player is still within the enemy's reach.
class MeleeAttackToPlayerSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<AttackToPlayerEvent>> _filter{this};
};
