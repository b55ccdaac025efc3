#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CollisionEvent.h"

/// Not built yet: only its filter exists until impact effects are built.
/// Plays the impact effect of every contact of the frame.
class CollisionSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<CollisionEvent>> _filter{this};
};
