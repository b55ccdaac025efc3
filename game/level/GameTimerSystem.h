#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/LoseEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/core/components/WinEvent.h"

/// Not built yet: only its filters exist until the level timer is built.
/// Times the level from the start button to the win or loss and writes it on the win screen.
class GameTimerSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _startGameFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<WinEvent>> _winFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<LoseEvent>> _loseFilter{this};
};
