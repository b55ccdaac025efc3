#pragma once

#include <functional>
#include <memory>
#include <queue>
#include <utility>

/// A recycling pool of T. Idle instances belong to the pool; a spawned instance belongs to whoever
/// holds it and may be handed back with Despawn, or simply dropped (then it is destroyed).
template <class T> class CoroutineHelper_SimplePool {
public:
    using CreateInstanceFunc = std::function<std::unique_ptr<T>()>;

    /// Fills the pool with `defaultSize` instances (a negative size counts as 0), which is also the
    /// most it keeps idle. Without a factory, instances are default-constructed.
    explicit CoroutineHelper_SimplePool(int defaultSize, CreateInstanceFunc createInstanceFunc = {})
        : mDefaultSize(defaultSize > 0 ? defaultSize : 0),
          mCreateInstanceFunc(std::move(createInstanceFunc)) {
        for (int i = 0; i < mDefaultSize; ++i) {
            mSource.push(Create());
        }
    }

    /// The oldest idle instance, or a new one when none is idle. Returns nullptr only when the
    /// factory does.
    std::unique_ptr<T> Spawn() {
        if (mSource.empty()) {
            return Create();
        }
        std::unique_ptr<T> item = std::move(mSource.front());
        mSource.pop();
        return item;
    }

    /// Takes an instance back, unless the pool already keeps its default size idle: then the
    /// instance is destroyed. A null item is ignored.
    void Despawn(std::unique_ptr<T> item) {
        if (item && QueueCount() < mDefaultSize) {
            mSource.push(std::move(item));
        }
    }

    /// The number of idle instances.
    int QueueCount() const { return static_cast<int>(mSource.size()); }
    int DefaultSize() const { return mDefaultSize; }

private:
    std::unique_ptr<T> Create() const {
        if (mCreateInstanceFunc) {
            return mCreateInstanceFunc();
        }
        return std::make_unique<T>();
    }

    int mDefaultSize;
    CreateInstanceFunc mCreateInstanceFunc;
    std::queue<std::unique_ptr<T>> mSource;
};
