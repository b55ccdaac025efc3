#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/StartGameEvent.h"

/// Adds the health upgrade level to the health when play starts (the bar's maximum follows) and
/// keeps the health bar on the current health.
class HealthSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<HealthComponent>> _healthFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _startGameFilter{this};
};
