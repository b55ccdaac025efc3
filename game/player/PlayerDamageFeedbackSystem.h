#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerDamageEvent.h"

/// Not built yet: only its filter exists until the player can be hurt.
/// Shows the player's health bar for a while after each hit.
class PlayerDamageFeedbackSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerDamageEvent>> _filter{this};
};
