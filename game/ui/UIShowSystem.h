#pragma once

#include "game/core/Injects.h"

/// Shows the screens that belong to the game state.
class UIShowSystem : public Injects {};
