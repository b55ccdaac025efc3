#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::routine {

/// Handle of a started routine; 0 is none.
struct RoutineId {
    uint64_t Value = 0;
    explicit operator bool() const { return Value != 0; }
    friend bool operator==(const RoutineId&, const RoutineId&) = default;
};

/// Steps every started routine once per frame, after the updates. A routine hosted by a scene
/// thing (object or component) is stopped once its host is destroyed. A routine that throws is
/// logged and ends.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the routine to its first wait at once, then keeps it. A null host means no host.
    RoutineId Start(Routine routine, scene::Handle host = {});
    /// Stops a routine (no-op when it already ended). Safe from inside a routine step.
    void Stop(RoutineId id);
    void StopAllOf(scene::Handle host);
    bool IsRunning(RoutineId id) const;
    size_t Count() const;

    /// One frame: resumes every routine whose wait is over.
    void Step();

    /// The scheduler of the ticking engine, or nullptr outside play.
    static Scheduler* Current();
    static void SetCurrent(Scheduler* scheduler);

private:
    struct Entry {
        RoutineId Id;
        scene::Handle Host;
        bool HasHost = false;
        bool Stopped = false;
        std::coroutine_handle<Routine::promise_type> Root;
        std::unique_ptr<RoutineState> State;
    };

    bool Ready(const Entry& entry) const;
    void Resume(Entry& entry);
    static void Release(Entry& entry);

    std::vector<Entry> _entries;
    std::vector<Entry> _started; // started during a Step; joined after it
    uint64_t _nextId = 1;
    bool _stepping = false;
    int _resuming = 0; // a routine body is running: stops are only marked
};

} // namespace engine::routine
