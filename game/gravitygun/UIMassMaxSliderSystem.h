#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerComponent.h"

/// Eases the mass bar towards the held fraction of the mass limit.
class UIMassMaxSliderSystem : public Injects {
public:
    UIMassMaxSliderSystem() : Injects({.Static = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent>> _filter{this};
};
