#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/ExplosionEvent.h"
#include "game/core/components/PlayerComponent.h"

/// Pushes the player backwards from a blast raised on the player's own entity. Blasts are raised on
/// entities of their own, so in this game it finds nothing; it stays for a blast that targets the
/// player directly.
class PlayerExplosionForceSystem : public Injects {
public:
    PlayerExplosionForceSystem() : Injects({.Static = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, ExplosionEvent>> _filter{this};
};
