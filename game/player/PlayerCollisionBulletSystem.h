#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionBulletEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/PlayerComponent.h"

/// Turns a bullet touching the living player into a hit and its effect. On a dead player the
/// contact is left where it is: nothing reads it any more.
class PlayerCollisionBulletSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, HealthComponent, CollisionBulletEvent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
