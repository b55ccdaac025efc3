#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/ExplosionEvent.h"

/// Not built yet: only its filter exists until bombs are built.
/// Applies each blast to what is in range: breaks, hits enemies and bosses, sets off bombs, hurts the player.
class ExplosionSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<ExplosionEvent>> _filter{this};
};
