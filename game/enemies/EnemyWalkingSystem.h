/*
 * Splits patrol walking into a start and an arrival, each with its own filter. Both filters leave
 * out dead enemies and those with a target, so this system does not steer a chase.
 */
#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/NavMeshComponent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/WalkComponent.h"
#include "game/core/components/WalkEvent.h"

/// Sends patrolling enemies to their chosen point and stops them on arrival.
class EnemyWalkingSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, NavMeshComponent, WalkEvent>,
                        engine::ecs::Exc<DeadFlag, TargetComponent>>
        _startFilter{this};
    // An enemy that gains a target drops out of this filter but keeps its WalkComponent as far as
    // this system goes.
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, NavMeshComponent, WalkComponent>,
                        engine::ecs::Exc<DeadFlag, TargetComponent>>
        _arrivalFilter{this};
};
