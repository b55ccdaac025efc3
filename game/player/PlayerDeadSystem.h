#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/PlayerComponent.h"

/// While playing: a dead player's body stops taking part (collider off, no gravity, kinematic),
/// every enemy loses sight of it, and TimeToLose seconds after the frame of death the level is
/// lost (a LoseEvent in each frame from then until the game flow leaves Play). Enemies already
/// alerted keep their target; only sighted fire stops.
class PlayerDeadSystem : public Injects {
public:
    PlayerDeadSystem() : Injects({.Static = true, .Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, DeadFlag>> _deadPlayerFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent>> _enemyFilter{this};
    float _time = 0.0f; // game time at which the loss is declared; re-armed while the player lives
};
