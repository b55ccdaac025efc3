#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/LoseEvent.h"

/// The level is lost: request the Lose state. Nothing is saved on a loss.
class LoseSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<LoseEvent>> _filter{this};
};
