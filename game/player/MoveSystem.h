#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/MoveComponent.h"
#include "game/core/components/RigidbodyComponent.h"

/// Sets the player's velocity from its direction and run speed, always falling at 2 units per second.
class MoveSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<RigidbodyComponent, MoveComponent, DirectionComponent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
