#pragma once

#include "engine/platform/HapticsType.h"

/// The one door for the game's haptic pulses: nothing plays while the vibration setting is off;
/// otherwise the preset goes to the haptics facility (its own switch and device checks follow).
/// Returns whether the request got past the setting.
bool PlayHaptic(engine::platform::HapticsType type);
