#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/InputComponent.h"
#include "game/core/components/PlayerComponent.h"

/// While playing: a FindTargetsEvent on the player each frame the pointer is held, a ShootEvent on release.
class InputSystem : public Injects {
public:
    InputSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, InputComponent>, engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
