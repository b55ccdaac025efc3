#pragma once

#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/UIScreen.h"

namespace engine::ui {
class Text;
}

/// The screen shown when a level is won; the root UI shows and hides it with the game state.
class WinScreen : public UIScreen {
public:
    /// The level's time from the start button to the win or loss, written by the level timer.
    engine::scene::Ref<engine::ui::Text> TimerText;

    /// Each time it shows, the win sting plays.
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<WinScreen>& type);
};
