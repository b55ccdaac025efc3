#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/CoinRef.h"
#include "game/core/components/MoneyCollectEvent.h"

/// Adds collected money to the saved total; slides the coins to the player while the gun pulls.
class MoneyCollectSystem : public Injects {
public:
    MoneyCollectSystem() : Injects({.Runtime = true}) {}
    void Run() override;

    /// The slide step in world units per frame, shared by every coin: it grows with every coin
    /// moved and drops to 0 in a run where the gun does not pull.
    float Speed() const { return _speed; }

private:
    void SlideCoins();

    engine::ecs::Filter<engine::ecs::Inc<MoneyCollectEvent>> _moneyCollectFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<CoinRef>> _coinFilter{this};
    float _speed = 0.0f;
};
