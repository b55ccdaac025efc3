#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/RestartEvent.h"

/// Reloads the current level scene (at the end of the frame), without a fade.
class RestartLevelSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<RestartEvent>> _filter{this};
};
