#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerComponent.h"

/// Keeps the scene camera at its offset from the player until the level is won.
/// PreInit: places the camera at the player's start before any entity exists.
class SetCameraToPlayerSystem : public Injects {
public:
    SetCameraToPlayerSystem() : Injects({.Static = true, .Runtime = true}) {}
    void PreInit() override;
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent>> _filter{this};
};
