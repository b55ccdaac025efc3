#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerComponent.h"

/// Sums the held mass, caps it at the limit and raises OverloadFlag there.
class GravityMassSystem : public Injects {
public:
    GravityMassSystem() : Injects({.Static = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent>> _filter{this};
};
