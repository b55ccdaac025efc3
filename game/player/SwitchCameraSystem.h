#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/SwitchCameraEvent.h"

/// Makes the requested virtual camera the live one.
class SwitchCameraSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<SwitchCameraEvent>> _filter{this};
};
