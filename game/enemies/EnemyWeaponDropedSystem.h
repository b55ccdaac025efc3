#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/EnemyComponent.h"

/// Drops a dying enemy's weapon as a loose physics object: off the hand where it is, on the layer
/// of dead bodies, falling under gravity, its renderer following the weapon alone.
class EnemyWeaponDropedSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, DeadEvent>> _filter{this};
};
