#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionBulletEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/PlayerComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Turns a bullet touching the living player into a hit and its effect.
class PlayerCollisionBulletSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, HealthComponent, CollisionBulletEvent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
