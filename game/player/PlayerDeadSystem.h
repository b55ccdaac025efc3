#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/PlayerComponent.h"

/// Not built yet: only its filters exist until the player can be hurt.
/// While playing, loses the level once the player has been dead long enough; limp body, blinded enemies.
class PlayerDeadSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, DeadFlag>> _deadPlayerFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<EnemyComponent>> _enemyFilter{this};
};
