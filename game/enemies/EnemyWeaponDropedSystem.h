#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/EnemyComponent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Drops a dying enemy's weapon as a loose physics object.
class EnemyWeaponDropedSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent, DeadEvent>> _filter{this};
};
