#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/InputComponent.h"

/// Copies the on-screen joystick's axes into the direction of every steerable entity, in any game state.
class JoystickSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<InputComponent>, engine::ecs::Exc<DeadFlag>> _filter{this};
};
