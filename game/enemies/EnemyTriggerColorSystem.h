#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/EnemyComponent.h"

/// Tints each enemy's view cone by whether it is alerted.
class EnemyTriggerColorSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent>> _filter{this};
};
