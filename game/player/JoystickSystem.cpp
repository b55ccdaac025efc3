/*
 * Feeds the joystick's position to the entities that take input. Horizontal becomes x and vertical
 * becomes z, so a stick at (1, 0) gives the direction (1, 0, 0).
 */
#include "game/player/JoystickSystem.h"

#include "game/core/components/DirectionComponent.h"
#include "game/player/VariableJoystick.h"
#include "game/ui/GameScreen.h"
#include "game/ui/UI.h"

void JoystickSystem::Run() {
    const GameScreen* screen = UI ? UI->GameScreen.Get() : nullptr;
    const VariableJoystick* joystick = screen ? screen->VariableJoystick.Get() : nullptr;
    // Without a screen or joystick the entities keep their last direction.
    if (!joystick) {
        return;
    }
    const glm::vec3 direction(joystick->Horizontal(), 0.0f, joystick->Vertical());
    for (engine::ecs::Entity e : _filter) {
        World->Get<DirectionComponent>(e).Direction = direction;
    }
}
