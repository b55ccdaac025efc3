#pragma once

namespace engine::platform {

/// How one preset feels on a controller: the two rumble motors' strengths (0-1; the low
/// motor is the heavy one, the high motor the buzzy one) and how long it lasts, in seconds.
struct HapticsPreset {
    float LowMotor = 0.0f;
    float HighMotor = 0.0f;
    float Seconds = 0.0f;
};

} // namespace engine::platform
