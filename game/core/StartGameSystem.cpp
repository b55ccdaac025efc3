/*
 * Answers each StartGameEvent with a state request on a new entity.
 */
#include "game/core/StartGameSystem.h"

#include "game/core/components/ChangeGameStateEvent.h"

void StartGameSystem::Run() {
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        World->Get<ChangeGameStateEvent>(World->NewEntity()).State = GameState::Play;
    }
}
