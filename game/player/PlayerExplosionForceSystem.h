#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/ExplosionEvent.h"
#include "game/core/components/PlayerComponent.h"

/// Not built yet: only its filter exists until bombs are built.
/// Pushes the player away from a blast on the player's entity; blasts have entities of their own, so none.
class PlayerExplosionForceSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, ExplosionEvent>> _filter{this};
};
