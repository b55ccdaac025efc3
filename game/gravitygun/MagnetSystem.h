#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/SelectedTargetComponent.h"

/// Hangs each newly selected object on a spring at the gravity point.
class MagnetSystem : public Injects {
public:
    MagnetSystem() : Injects({.Static = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<SelectedTargetComponent, PlayerComponent>> _filter{this};
    bool _reportedNoAnchor = false; // the missing body is told once
};
