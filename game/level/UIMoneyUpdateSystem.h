#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/MoneyCollectEvent.h"
#include "game/core/components/MoneyUpdateEvent.h"

/// Redraws the coin counters whenever money changes.
/// Init: draws them once.
class UIMoneyUpdateSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<MoneyCollectEvent>> _moneyCollectFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<MoneyUpdateEvent>> _moneyUpdateFilter{this};
};
