#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerDamageEvent.h"

/// Not built yet: only its filter exists until the player can be hurt.
/// Takes one health point per hit and marks the player dead at zero.
class PlayerDamageSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerDamageEvent>> _filter{this};
};
