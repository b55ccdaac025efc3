#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerDamageEvent.h"

/// Takes one health point per hit, whatever its source, and marks the player dead at zero; hits
/// after that, in the same frame or later, change nothing.
class PlayerDamageSystem : public Injects {
public:
    PlayerDamageSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerDamageEvent>> _filter{this};
};
