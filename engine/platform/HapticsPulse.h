#pragma once

#include "engine/platform/HapticsType.h"

namespace engine::platform {

/// A pulse shown instead of a rumble: which preset, when it began (engine real time) and how
/// long a developer overlay should flash it, in seconds.
struct HapticsPulse {
    HapticsType Type = HapticsType::None;
    double Start = 0.0;
    float Seconds = 0.0f;

    bool IsVisibleAt(double now) const { return now >= Start && now < Start + Seconds; }
};

} // namespace engine::platform
