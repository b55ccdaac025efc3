#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"

/// Alerts an enemy that sees or hears the player, giving it its target and attack timer.
class EnemyFindPlayerSystem : public Injects {
public:
    EnemyFindPlayerSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent>, engine::ecs::Exc<DeadFlag>> _filter{this};
};
