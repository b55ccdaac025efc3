#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/EnemyComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Drops a key where an enemy that carries one dies.
class EnemySpawnKeySystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, DeadEvent>> _filter{this};
};
