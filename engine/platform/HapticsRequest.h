#pragma once

#include "engine/platform/HapticsType.h"

namespace engine::platform {

/// What became of one haptics request.
enum class HapticsOutcome {
    Rumbled,     // a game controller played it
    Pulsed,      // no controller: recorded as a visible pulse
    Disabled,    // dropped: the global switch is off
    Unsupported, // dropped: the device has no haptics
    NoEffect,    // HapticsType::None
};

/// One request as observers see it; Time is the engine's real time when it was made.
struct HapticsRequest {
    HapticsType Type = HapticsType::None;
    HapticsOutcome Outcome = HapticsOutcome::NoEffect;
    double Time = 0.0;
};

} // namespace engine::platform
