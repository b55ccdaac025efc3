#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/StartGameEvent.h"

/// The start button was pressed: request the Play state.
class StartGameSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _filter{this};
};
