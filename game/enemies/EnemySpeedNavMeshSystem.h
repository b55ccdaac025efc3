#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/NavMeshComponent.h"

/// Sets enemy agents to run speed while alerted, walk speed otherwise.
class EnemySpeedNavMeshSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, NavMeshComponent>> _filter{this};
};
