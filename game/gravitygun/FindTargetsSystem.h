#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/OverloadFlag.h"
#include "game/core/components/PlayerComponent.h"

/// Selects loose objects around the gravity point, in the player's line of sight, up to the mass limit.
class FindTargetsSystem : public Injects {
public:
    FindTargetsSystem() : Injects({.Static = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, FindTargetsEvent>, engine::ecs::Exc<OverloadFlag>>
        _filter{this};
};
