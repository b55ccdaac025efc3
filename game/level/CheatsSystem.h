#pragma once

#include "game/core/Injects.h"

/// Development cheat: the W key grants 1000 coins, in any game state.
class CheatsSystem : public Injects {
public:
    static constexpr int Grant = 1000;

    void Run() override;
};
