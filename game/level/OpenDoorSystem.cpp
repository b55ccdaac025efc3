/*
 * Starts a pooled "secretFX" particle effect for each opening event it sees.
 */
#include "game/level/OpenDoorSystem.h"

#include "game/level/LevelEffects.h"

void OpenDoorSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        LevelEffects::Play("secretFX", _filter.Get<OpenDoorEvent>(e).Position);
    }
}
