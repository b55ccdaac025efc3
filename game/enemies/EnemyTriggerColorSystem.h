#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/EnemyComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Tints each enemy's view cone by whether it is alerted.
class EnemyTriggerColorSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent>> _filter{this};
};
