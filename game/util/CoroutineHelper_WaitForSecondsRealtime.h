#pragma once

#include "engine/core/Time.h"

/// A real-time delay recycled by CoroutineHelper: Reset it, then wait while KeepWaiting() holds.
/// Real time runs on whatever the time scale is, so a paused game does not hold the wait back.
class CoroutineHelper_WaitForSecondsRealtime {
public:
    /// Starts the wait at the current real time. A negative or NaN length counts as 0, so the wait
    /// always lasts past the frame it was started in. Returns itself.
    CoroutineHelper_WaitForSecondsRealtime& Reset(float waitSecondTime) {
        mBeginTime = engine::Time::RealTime();
        mWaitSecondsTime = waitSecondTime > 0.0f ? waitSecondTime : 0.0f;
        return *this;
    }

    /// True while the wait length is at least the real time passed since Reset.
    bool KeepWaiting() const { return mWaitSecondsTime >= engine::Time::RealTime() - mBeginTime; }

private:
    double mBeginTime = 0.0;
    float mWaitSecondsTime = 0.0f;
};
