#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/ISystem.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/TriggerEvent.h"

/// Not built yet: only its filters exist until the level triggers are built.
/// Clears the player's raw trigger and collision events every physics step.
class PlayerTriggerSystem : public engine::ecs::ISystem {
private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, TriggerEvent>> _triggerFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, CollisionEvent>> _collisionFilter{this};
};
