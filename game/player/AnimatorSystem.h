/*
 * Three filters split the animation work by the components an entity carries, so one character can
 * match several of them during a single Run, which relies on the injected runtime data.
 */
#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/AnimatorComponent.h"
#include "game/core/components/AttackEvent.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/PlayerComponent.h"

/// Drives the characters' animators: running, alert and walking, the melee attack, the player's death.
class AnimatorSystem : public Injects {
public:
    AnimatorSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<AnimatorComponent, DirectionComponent>> _movementFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<AnimatorComponent, AttackEvent, EnemyComponent>> _attackFilter{this};
    // DeadFlag is no part of this filter, so it matches the player both alive and dead.
    engine::ecs::Filter<engine::ecs::Inc<AnimatorComponent, PlayerComponent>> _deadFilter{this};
};
