#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Jobs for the main thread (native results, dispatcher work), delivered at the start of a frame
/// in the order they were posted. Post may be called from any thread.
class MainThreadQueue {
public:
    void Post(std::function<void()> job);
    /// Runs every job posted before this call; a job that throws is logged and skipped.
    void Deliver();
    size_t Pending() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _jobs;
    std::vector<std::function<void()>> _running;
};

} // namespace engine
