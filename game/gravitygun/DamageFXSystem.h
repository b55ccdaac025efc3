#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/DamageEvent.h"

/// Shows the frame's hits where they landed: the "hitFX" spark for each DamageEvent, then the
/// "bossFX" burst for each BossDamageEvent, with the hit sound once a frame when there was any.
class DamageFXSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<DamageEvent>> _damageFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<BossDamageEvent>> _bossDamageFilter{this};
};
