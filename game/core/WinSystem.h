#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/WinEvent.h"

/// The level is won: count it as completed (saved at once) and request the Win state.
class WinSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<WinEvent>> _filter{this};
};
