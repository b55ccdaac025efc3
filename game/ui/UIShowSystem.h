#pragma once

#include "game/core/Injects.h"

/// Shows the screens that belong to the game state, every frame (showing a shown screen changes
/// nothing, so a screen's appearance logic runs once per state change).
class UIShowSystem : public Injects {
public:
    UIShowSystem() : Injects({.Runtime = true}) {}
    void Run() override;
};
