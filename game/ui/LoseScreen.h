#pragma once

#include "engine/scene/Reflect.h"
#include "game/ui/UIScreen.h"

/// The screen shown when a level is lost; the root UI shows and hides it with the game state.
class LoseScreen : public UIScreen {
public:
    /// Each time it shows, the lose sting plays.
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<LoseScreen>& type);
};
