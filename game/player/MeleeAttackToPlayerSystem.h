#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/AttackToPlayerEvent.h"

/// Turns an enemy's melee blow into a hit when the player is still within the enemy's reach
/// (RangeEnd, inclusive) from where the enemy stood at the blow. Every blow is used up.
class MeleeAttackToPlayerSystem : public Injects {
public:
    MeleeAttackToPlayerSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<AttackToPlayerEvent>> _filter{this};
};
