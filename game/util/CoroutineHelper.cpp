#include "game/util/CoroutineHelper.h"

#include "game/util/CoroutineRunner.h"

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

using engine::routine::Routine;
using engine::routine::RoutineId;

namespace {

/// One counted routine. Whoever uncounts it first (its end or StopCoroutine) clears Counted, so
/// a routine is never uncounted twice.
struct CountTicket {
    bool Counted = false;
    uint64_t Id = 0; // set once the start returned with the routine still running
};

struct State {
    CoroutineHelper_SimplePool<CoroutineHelper_WaitForSeconds> mPool_WaitForSeconds{
        CoroutineHelper::DefaultPoolSize};
    CoroutineHelper_SimplePool<CoroutineHelper_WaitForSecondsRealtime> mPool_WaitForSecondsRealtime{
        CoroutineHelper::DefaultPoolSize};
    CoroutineHelper_SimplePool<CoroutineHelper_WaitUntil> mPool_WaitUntil{CoroutineHelper::DefaultPoolSize};
    CoroutineHelper_SimplePool<CoroutineHelper_WaitWhile> mPool_WaitWhile{CoroutineHelper::DefaultPoolSize};
    int64_t mCoroutineCount = 0;
    std::unordered_map<uint64_t, std::shared_ptr<CountTicket>> mRunning;
};

State& TheState() {
    static State state;
    return state;
}

/// Lives in the counting routine's frame: counts on its first step and uncounts when the frame
/// goes, whether the routine finished, threw, was stopped or lost its runner.
class CountGuard {
public:
    explicit CountGuard(std::shared_ptr<CountTicket> ticket) : _ticket(std::move(ticket)) {
        ++TheState().mCoroutineCount;
        _ticket->Counted = true;
    }
    ~CountGuard() {
        State& state = TheState();
        if (_ticket->Counted) {
            _ticket->Counted = false;
            --state.mCoroutineCount;
        }
        if (_ticket->Id != 0) {
            state.mRunning.erase(_ticket->Id);
        }
    }
    CountGuard(const CountGuard&) = delete;
    CountGuard& operator=(const CountGuard&) = delete;

private:
    std::shared_ptr<CountTicket> _ticket;
};

Routine Counting(Routine routine, std::shared_ptr<CountTicket> ticket) {
    const CountGuard guard(std::move(ticket));
    co_await std::move(routine);
}

/// Waits on a pooled wait object, then runs the action and gives the object back. When the action
/// throws, the frame goes with the object still in it, so it is destroyed rather than returned.
template <class WaitObject, class Argument>
Routine WaitThenInvoke(CoroutineHelper_SimplePool<WaitObject>& pool, Argument argument,
                       std::function<void()> action) {
    std::unique_ptr<WaitObject> wait = pool.Spawn();
    wait->Reset(std::move(argument));
    const WaitObject* waiting = wait.get();
    co_await engine::routine::WaitWhile{[waiting] { return waiting->KeepWaiting(); }};
    if (action) {
        action();
    }
    if constexpr (std::is_same_v<Argument, std::function<bool()>>) {
        wait->Reset({}); // an idle object should not keep the caller's captures alive
    }
    pool.Despawn(std::move(wait));
}

Routine NextFrameThenInvoke(std::function<void()> action) {
    co_await engine::routine::NextFrame{};
    if (action) {
        action();
    }
}

} // namespace

int64_t CoroutineHelper::CoroutineCount() {
    return TheState().mCoroutineCount;
}

int64_t CoroutineHelper::PoolTotalSize() {
    const State& state = TheState();
    return static_cast<int64_t>(state.mPool_WaitForSeconds.QueueCount()) +
           state.mPool_WaitForSecondsRealtime.QueueCount() + state.mPool_WaitUntil.QueueCount() +
           state.mPool_WaitWhile.QueueCount();
}

const CoroutineHelper_SimplePool<CoroutineHelper_WaitForSeconds>& CoroutineHelper::Pool_WaitForSeconds() {
    return TheState().mPool_WaitForSeconds;
}

const CoroutineHelper_SimplePool<CoroutineHelper_WaitForSecondsRealtime>&
CoroutineHelper::Pool_WaitForSecondsRealtime() {
    return TheState().mPool_WaitForSecondsRealtime;
}

const CoroutineHelper_SimplePool<CoroutineHelper_WaitUntil>& CoroutineHelper::Pool_WaitUntil() {
    return TheState().mPool_WaitUntil;
}

const CoroutineHelper_SimplePool<CoroutineHelper_WaitWhile>& CoroutineHelper::Pool_WaitWhile() {
    return TheState().mPool_WaitWhile;
}

RoutineId CoroutineHelper::DelayInvoke(std::function<void()> action, float seconds, bool ignoreTimeScale) {
    State& state = TheState();
    if (ignoreTimeScale) {
        return StartCoroutine(WaitThenInvoke(state.mPool_WaitForSecondsRealtime, seconds, std::move(action)));
    }
    return StartCoroutine(WaitThenInvoke(state.mPool_WaitForSeconds, seconds, std::move(action)));
}

RoutineId CoroutineHelper::DelayNextFrameInvoke(std::function<void()> action) {
    return StartCoroutine(NextFrameThenInvoke(std::move(action)));
}

RoutineId CoroutineHelper::WaitUntil(std::function<bool()> condition, std::function<void()> action) {
    return StartCoroutine(
        WaitThenInvoke(TheState().mPool_WaitUntil, std::move(condition), std::move(action)));
}

RoutineId CoroutineHelper::WaitWhile(std::function<bool()> condition, std::function<void()> action) {
    return StartCoroutine(
        WaitThenInvoke(TheState().mPool_WaitWhile, std::move(condition), std::move(action)));
}

RoutineId CoroutineHelper::StartCoroutine(Routine routine) {
    if (!routine.IsValid()) {
        return {};
    }
    CoroutineRunner* runner = CoroutineRunner::Instance();
    if (!runner) {
        return {}; // the routine is dropped unstarted: it took nothing from the pools
    }
    auto ticket = std::make_shared<CountTicket>();
    const RoutineId id = runner->StartRoutine(Counting(std::move(routine), ticket));
    if (id && ticket->Counted) {
        ticket->Id = id.Value;
        TheState().mRunning.emplace(id.Value, std::move(ticket));
    }
    return id;
}

void CoroutineHelper::StopCoroutine(RoutineId handle) {
    State& state = TheState();
    const auto it = state.mRunning.find(handle.Value);
    if (!handle || it == state.mRunning.end()) {
        return;
    }
    // Uncount first: a stop requested during the routine step only takes effect after it.
    if (it->second->Counted) {
        it->second->Counted = false;
        --state.mCoroutineCount;
    }
    if (engine::routine::Scheduler* scheduler = engine::routine::Scheduler::Current()) {
        scheduler->Stop(handle);
    }
}
