#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/ImmolationEvent.h"

/// Not built yet: only its filter exists until the enemy work.
/// Burns an enemy that walked into the win zone: fire effect and a coin.
class ImmolationSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<ImmolationEvent>> _filter{this};
};
