#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CoinRef.h"
#include "game/core/components/MoneyCollectEvent.h"

/// Adds collected money to the saved total; slides the coins to the player while the gun pulls.
class MoneyCollectSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<MoneyCollectEvent>> _moneyCollectFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<CoinRef>> _coinFilter{this};
};
