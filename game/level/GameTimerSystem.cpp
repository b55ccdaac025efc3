/*
 * Stamps game time when the level starts and when it is won or lost, then writes the difference on
 * the win screen. Both stamps last between runs, and the text changes only on a win or loss event.
 */
#include "game/level/GameTimerSystem.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ui/UI.h"
#include "game/ui/WinScreen.h"

#include <cmath>

namespace {

std::string TwoDigits(float whole) {
    const long long value = static_cast<long long>(whole);
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

// Both parts round down: 125.7 seconds gives 2 whole minutes with 5.7 left over, so "02 : 05".
std::string GameTimerSystem::Format(float seconds) {
    return TwoDigits(std::floor(seconds / 60.0f)) + " : " + TwoDigits(std::floor(std::fmod(seconds, 60.0f)));
}

void GameTimerSystem::Run() {
    const float now = static_cast<float>(engine::Time::GameTime());
    // Start is handled first, so a start and an end seen in the same run give a time of zero.
    for ([[maybe_unused]] engine::ecs::Entity e : _startGameFilter) {
        _timeStart = now;
    }
    for ([[maybe_unused]] engine::ecs::Entity e : _winFilter) {
        _timeEnd = now;
        UpdateText();
    }
    for ([[maybe_unused]] engine::ecs::Entity e : _loseFilter) {
        _timeEnd = now;
        UpdateText();
    }
}

void GameTimerSystem::UpdateText() const {
    WinScreen* screen = UI ? UI->WinScreen.Get() : nullptr;
    if (screen && screen->TimerText) {
        screen->TimerText->SetText(Format(_timeEnd - _timeStart));
    }
}
