#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TimeComponent.h"

/// Fires one bullet per frame, from the first ranged enemy (in filter order) whose cooldown is
/// over and that sees the player now (hearing is not enough): a pooled "bullet" from its shoot
/// point along the enemy's forward at BulletSpeed, the "shootFX" muzzle flash and the shot sound.
/// Ranged enemies fire while they run.
class EnemyShootSystem : public Injects {
public:
    EnemyShootSystem() : Injects({.Static = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, TargetComponent, TimeComponent>,
                        engine::ecs::Exc<DeadFlag>>
        _filter{this};
    bool _toldNoPools = false; // said once a level, not every frame a ranger is ready
};
