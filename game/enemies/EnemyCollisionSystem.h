#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"

/// Turns a hit on a living enemy into damage at the contact point. The first hit without a
/// collider ends the frame's pass: the enemies after it keep their hit unconverted.
class EnemyCollisionSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, CollisionEvent>, engine::ecs::Exc<DeadFlag>> _filter{
        this};
};
