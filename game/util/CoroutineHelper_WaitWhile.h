#pragma once

#include <functional>
#include <utility>

/// Waits as long as a condition holds; recycled by CoroutineHelper.
class CoroutineHelper_WaitWhile {
public:
    /// Sets the condition; an empty one counts as already false. Returns itself.
    CoroutineHelper_WaitWhile& Reset(std::function<bool()> waitWhileFunc) {
        mWaitWhileFunc = std::move(waitWhileFunc);
        return *this;
    }

    /// True while the condition is true. Whatever the condition throws comes out of here.
    bool KeepWaiting() const { return mWaitWhileFunc && mWaitWhileFunc(); }

private:
    std::function<bool()> mWaitWhileFunc;
};
