#pragma once

#include <functional>
#include <utility>

/// Waits until a condition holds; recycled by CoroutineHelper.
class CoroutineHelper_WaitUntil {
public:
    /// Sets the condition; an empty one counts as already met. Returns itself.
    CoroutineHelper_WaitUntil& Reset(std::function<bool()> waitUntilFunc) {
        mWaitUntilFunc = std::move(waitUntilFunc);
        return *this;
    }

    /// True while the condition is false. Whatever the condition throws comes out of here.
    bool KeepWaiting() const { return mWaitUntilFunc && !mWaitUntilFunc(); }

private:
    std::function<bool()> mWaitUntilFunc;
};
