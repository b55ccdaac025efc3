#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/ImmolationEvent.h"

/// Burns an enemy that walked into the win zone (the zone has switched it off already): the
/// "enemyExplosionFX" burst where it was, with its blast sound, and a coin in its place.
class ImmolationSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<ImmolationEvent>> _filter{this};
};
