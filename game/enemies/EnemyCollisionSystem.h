#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Turns a hit on a living enemy into damage.
class EnemyCollisionSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, CollisionEvent>, engine::ecs::Exc<DeadFlag>> _filter{
        this};
};
