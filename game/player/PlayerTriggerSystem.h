#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/TriggerEvent.h"

/// Clears the player's raw trigger and collision events every physics step: the level's own
/// handlers read what they need from the contact itself, so nothing on the player outlives its step.
class PlayerTriggerSystem : public engine::ecs::ISystem {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, TriggerEvent>> _triggerFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, CollisionEvent>> _collisionFilter{this};
};
