#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/OverloadFlag.h"
#include "game/core/components/PlayerComponent.h"

#include <vector>

namespace engine::physics {
class Collider;
}

/// Selects loose objects around the gravity point, in the player's line of sight, up to the mass limit.
class FindTargetsSystem : public Injects {
public:
    FindTargetsSystem() : Injects({.Static = true}) {}
    void Init() override;
    void Run() override;

private:
    std::vector<engine::physics::Collider*> _found; // this press's overlaps, reused
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, FindTargetsEvent>, engine::ecs::Exc<OverloadFlag>>
        _filter{this};
};
