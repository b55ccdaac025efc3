/*
 * Jobs gather under a lock and are swapped out as one batch, so they run unlocked and a job that
 * posts another leaves it for the next Deliver.
 */
#include "engine/platform/MainThreadQueue.h"

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> job) {
    std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
}

void MainThreadQueue::Deliver() {
    {
        std::lock_guard lock(_mutex);
        _running.swap(_jobs);
    }
    for (auto& job : _running) {
        try {
            job();
        } catch (const std::exception& e) {
            Log::Write(std::string("A main-thread job failed: ") + e.what());
        }
    }
    // Clearing keeps the capacity, which the next swap hands to _jobs.
    _running.clear();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(_mutex);
    return _jobs.size();
}

} // namespace engine
