#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/PlayerDamageEvent.h"

/// What a hit on the player looks and sounds like: the health bar shows for TimeToFadeOutSlider
/// seconds after the last hit (its animator's "Trigger"), the screen edge flashes red, the hurt
/// sound and a haptic pulse play. A dead player's bar stays hidden; the frame of death plays the
/// death sound and a heavy pulse instead.
class PlayerDamageFeedbackSystem : public Injects {
public:
    PlayerDamageFeedbackSystem() : Injects({.Static = true, .Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerDamageEvent>> _filter{this};
    float _time = 0.0f; // game time at which the bar hides
    bool _deathShown = false;
};
