#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/MoveComponent.h"
#include "game/core/components/SelectedTargetComponent.h"

/// While playing, handles selections of entities that cannot move; the player always can, so it finds none.
class SelectedTargetSystem : public Injects {
public:
    SelectedTargetSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<SelectedTargetComponent>, engine::ecs::Exc<MoveComponent>> _filter{
        this};
};
