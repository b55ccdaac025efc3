#pragma once

#include "game/core/Injects.h"

#include <cstddef>

/// Puts the level in BeforePlay and makes sure exactly one audio player exists for the run
/// (Init phase only; it runs before every other Init).
class InitializeSystem : public Injects {
public:
    InitializeSystem() : Injects({.Static = true, .Runtime = true}) {}
    void Init() override;

private:
    /// Coins (and the impacts that come with them) taken in one frame that the world has room for
    /// up front; a bigger burst grows it once.
    static constexpr size_t CoinsPerFrame = 512;
};
