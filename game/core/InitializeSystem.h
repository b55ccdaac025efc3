#pragma once

#include "game/core/Injects.h"

/// Puts the level in BeforePlay and makes sure exactly one audio player exists for the run
/// (Init phase only; it runs before every other Init).
class InitializeSystem : public Injects {
public:
    InitializeSystem() : Injects({.Static = true, .Runtime = true}) {}
    void Init() override;
};
