/*
 * Answers each LoseEvent with a state request on a new entity.
 */
#include "game/core/LoseSystem.h"

#include "game/core/components/ChangeGameStateEvent.h"

void LoseSystem::Run() {
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        World->Get<ChangeGameStateEvent>(World->NewEntity()).State = GameState::Lose;
    }
}
