#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/MoneyCollectEvent.h"
#include "game/core/components/MoneyUpdateEvent.h"

/// Redraws the coin counters whenever money changes.
/// Init: draws them once.
class UIMoneyUpdateSystem : public Injects {
public:
    void Init() override;
    void Run() override;

private:
    /// Writes the saved total into the money texts of the game and menu screens that exist.
    void Refresh();

    engine::ecs::Filter<engine::ecs::Inc<MoneyCollectEvent>> _moneyCollectFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<MoneyUpdateEvent>> _moneyUpdateFilter{this};
};
