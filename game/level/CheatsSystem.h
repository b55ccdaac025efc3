#pragma once

#include "game/core/Injects.h"

/// Not built yet: it does nothing until the cheat keys are built.
/// Development cheat: the W key grants 1000 coins, in any game state.
class CheatsSystem : public Injects {};
