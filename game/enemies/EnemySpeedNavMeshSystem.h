#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/NavMeshComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Sets enemy agents to run speed while alerted, walk speed otherwise.
class EnemySpeedNavMeshSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, NavMeshComponent>> _filter{this};
};
