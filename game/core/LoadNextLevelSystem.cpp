/*
 * Calls the shared level loader for each LoadNextLevelEvent.
 */
#include "game/core/LoadNextLevelSystem.h"

#include "game/core/Helper.h"

void LoadNextLevelSystem::Run() {
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        Helper::LoadLevel();
    }
}
