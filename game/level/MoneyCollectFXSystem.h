#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/MoneyCollectEvent.h"

/// Plays the pick-up effect and the coin chime where money was collected.
class MoneyCollectFXSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<MoneyCollectEvent>> _filter{this};
};
