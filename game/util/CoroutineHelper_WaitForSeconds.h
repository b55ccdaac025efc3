#pragma once

#include "engine/core/Time.h"

/// A game-time delay recycled by CoroutineHelper: Reset it, then wait while KeepWaiting() holds.
/// Game time stands still while the time scale is 0, and so does the wait.
class CoroutineHelper_WaitForSeconds {
public:
    /// Starts the wait at the current game time. A negative or NaN length counts as 0, so the wait
    /// always lasts past the frame it was started in. Returns itself.
    CoroutineHelper_WaitForSeconds& Reset(float waitSecondTime) {
        mBeginTime = engine::Time::GameTime();
        mWaitSecondsTime = waitSecondTime > 0.0f ? waitSecondTime : 0.0f;
        return *this;
    }

    /// True while the wait length is at least the game time passed since Reset.
    bool KeepWaiting() const { return mWaitSecondsTime >= engine::Time::GameTime() - mBeginTime; }

private:
    double mBeginTime = 0.0; // the engine clock is double; a float would lose precision in long runs
    float mWaitSecondsTime = 0.0f;
};
