#include "game/core/ChangeGameStateSystem.h"

#include "game/core/RuntimeData.h"

#include <stdexcept>
#include <string>

void ChangeGameStateSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const GameState state = _filter.Get<ChangeGameStateEvent>(e).State;
        const auto value = static_cast<int32_t>(state);
        if (value < static_cast<int32_t>(GameState::BeforePlay) || value > static_cast<int32_t>(GameState::Lose)) {
            // Gone before the throw, so one bad request cannot block the requests after it.
            World->Destroy(e);
            throw std::out_of_range("ChangeGameStateEvent.State is " + std::to_string(value) + ", not a game state");
        }
        Runtime->GameState = state;
        World->Destroy(e);
    }
}
