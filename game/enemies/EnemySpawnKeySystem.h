#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/EnemyComponent.h"

#include <vector>

/// Drops a key from the "key" pool 1 m above an enemy that carries one, when it dies or a blast
/// sphere shakes it loose: once per enemy, however often either happens.
class EnemySpawnKeySystem : public Injects {
public:
    /// How far above the enemy's position the key appears, metres.
    static constexpr float KeyHeight = 1.0f;

    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, DeadEvent>> _filter{this};
    std::vector<engine::ecs::Entity> _dropped; // enemies whose key is out
};
