#include "game/gravitygun/SelectedTargetSystem.h"

#include "game/core/RuntimeData.h"

void SelectedTargetSystem::Run() {
    if (Runtime->GameState != GameState::Play) {
        return;
    }
    // Only the player holds a selection and the player always moves, so nothing matches here;
    // a selection on an entity that cannot move asks for nothing in this game.
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
    }
}
