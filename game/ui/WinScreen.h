#pragma once

#include "engine/scene/Reflect.h"
#include "game/ui/UIScreen.h"

/// The screen shown when a level is won; the root UI shows and hides it with the game state.
class WinScreen : public UIScreen {
public:
    /// Each time it shows, the win sting plays.
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<WinScreen>& type);
};
