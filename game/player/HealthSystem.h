#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/StartGameEvent.h"

/// Not built yet: only its filters exist until upgrades and the player's damage are built.
/// Adds the health upgrade when play starts and keeps the health bar on the current health.
class HealthSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<HealthComponent>> _healthFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _startGameFilter{this};
};
