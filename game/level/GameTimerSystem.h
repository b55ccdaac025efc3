#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/LoseEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/core/components/WinEvent.h"

#include <string>

/// Times the level from the start button to the win or loss and writes it on the win screen (also
/// on a loss) as "MM : SS".
class GameTimerSystem : public Injects {
public:
    void Run() override;

    /// "MM : SS" for that many seconds: two digits at least, minutes not wrapped at 60.
    static std::string Format(float seconds);

private:
    void UpdateText() const;

    engine::ecs::Filter<engine::ecs::Inc<StartGameEvent>> _startGameFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<WinEvent>> _winFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<LoseEvent>> _loseFilter{this};
    float _timeStart = 0.0f;
    float _timeEnd = 0.0f;
};
