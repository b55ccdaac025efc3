#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/WinFlag.h"

/// Not built yet: only its filter exists until the lift is built.
/// Wins the level once the player reaches the lift, standing it on the platform when close enough.
class LiftToNextLeveltSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, MoveToLiftComponent>, engine::ecs::Exc<WinFlag>>
        _filter{this};
};
