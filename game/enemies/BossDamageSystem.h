#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"

#include <string>

class Enemy;

/// Costs a living boss one health per hit: the "减血：" log line with what is left, a heavy
/// haptic pulse and a white flash, or on the last point the crown off and the ordinary death.
/// Every frame it also opens the locked door, once, when every boss of the level is at zero.
class BossDamageSystem : public Injects {
public:
    /// The flash: passes to white and back, each this long, s.
    static constexpr int FlashPasses = 6;
    static constexpr float FlashPass = 0.1f;

    void Run() override;

    /// A float as the log shows it: shortest form, whole numbers without a point ("2", "2.5").
    static std::string FloatText(float value);

private:
    void Hit(engine::ecs::Entity e, Enemy& boss);
    void OpenDoorWhenAllDown();

    engine::ecs::Filter<engine::ecs::Inc<BossDamageEvent, EnemyComponent>, engine::ecs::Exc<DeadFlag>>
        _filter{this};
};
