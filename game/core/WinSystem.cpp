/*
 * Handles each WinEvent by bumping the stored level number, then requesting the Win state on a new
 * entity.
 */
#include "game/core/WinSystem.h"

#include "game/core/components/ChangeGameStateEvent.h"
#include "game/ui/Progress.h"

void WinSystem::Run() {
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        Progress::CurrentLevel(Progress::CurrentLevel() + 1);
        World->Get<ChangeGameStateEvent>(World->NewEntity()).State = GameState::Win;
    }
}
