#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "game/ui/UIScreen.h"

namespace engine::ui {
class Text;
}

/// The screen shown when a level is won; the root UI shows and hides it with the game state.
class WinScreen : public UIScreen {
public:
    /// Game seconds between the continue press and the LoadNextLevelEvent, behind the curtain.
    static constexpr double NextLevelDelay = 0.6;
    /// Coins the hidden video on the way to the next level pays when it is watched to the end.
    static constexpr int HiddenVideoCoins = 150;

    /// The level's time from the start button to the win or loss, written by the level timer.
    engine::scene::Ref<engine::ui::Text> TimerText;

    /// Bound to the continue control: the curtain, NextLevelDelay of game time, the banner, a
    /// hidden video worth HiddenVideoCoins, then a LoadNextLevelEvent. Dropped if another level
    /// has loaded meanwhile.
    void LoadNextLevel();

    /// Each time it shows, the win sting plays.
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<WinScreen>& type);

private:
    engine::routine::Routine NextLevel();
};
