#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/ExplosionEvent.h"

#include <glm/vec3.hpp>

#include <optional>

class Enemy;

/// Kills a damaged enemy, once: it stops walking, seeing and animating, goes limp as a ragdoll
/// thrown along the hit, takes its dead look, bursts into coins, lets its drops go, and is marked
/// with DeadFlag and, for this frame, DeadEvent.
class EnemyDeadSystem : public Injects {
public:
    /// Speed the ragdoll's parts are given along the hit, across the ground and upwards, m/s.
    static constexpr float ThrowSpeed = 4.0f;
    static constexpr float ThrowLift = 2.0f;

    EnemyDeadSystem() : Injects({.Static = true}) {}
    void Run() override;

private:
    void Kill(engine::ecs::Entity e, Enemy& enemy);
    /// Which way the hit went across the ground, unit length; none when nothing tells.
    std::optional<glm::vec3> HitDirection(engine::ecs::Entity e, const Enemy& enemy);

    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, DamageEvent>, engine::ecs::Exc<DeadFlag>> _filter{
        this};
    engine::ecs::Filter<engine::ecs::Inc<ExplosionEvent>> _blasts{this};
};
