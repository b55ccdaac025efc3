#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/OpenDoorEvent.h"

/// Plays the opening effect of doors and chests (and of the boss door) where each event says.
class OpenDoorSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<OpenDoorEvent>> _filter{this};
};
