/*
 * Runs coroutines cooperatively on top of a per-frame Step. Start runs a routine at once up to its
 * first wait and files it; Step then tests each recorded wait and resumes the innermost coroutine
 * of a chain that is ready. An entry owns the root coroutine and the state its whole chain shares.
 * While Step walks the list or a routine is running, Stop only marks entries, and Step sweeps out
 * the marked and finished ones at its end.
 */
#include "engine/routine/Scheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/HandleTable.h"

#include <algorithm>
#include <iterator>

namespace engine::routine {

void Routine::promise_type::unhandled_exception() {
    // The final suspend reads this flag and does not return to the parent, so a failure in a
    // nested routine ends the whole chain and the outer routine never sees the exception.
    State->Failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Write(std::string("A routine failed: ") + e.what());
    } catch (...) {
        Log::Write("A routine failed with an unknown error");
    }
}

Wait NextFrame::MakeWait() const {
    Wait wait;
    wait.What = Wait::Kind::NextFrame;
    wait.AfterFrame = Time::FrameCount();
    return wait;
}

Wait WaitSeconds::MakeWait() const {
    Wait wait;
    wait.What = Wait::Kind::GameSeconds;
    wait.Deadline = Time::GameTime() + Seconds;
    // Holds the routine back for at least one frame: a wait of 0 seconds begun in frame 10 has
    // already met its deadline, yet resumes in frame 11 at the earliest.
    wait.AfterFrame = Time::FrameCount();
    return wait;
}

Wait WaitRealSeconds::MakeWait() const {
    Wait wait;
    wait.What = Wait::Kind::RealSeconds;
    wait.Deadline = Time::RealTime() + Seconds;
    wait.AfterFrame = Time::FrameCount();
    return wait;
}

Wait WaitUntil::MakeWait() const {
    Wait wait;
    // No frame is recorded for condition waits, so a Step later in the same frame may already
    // resume the routine.
    wait.What = Wait::Kind::Until;
    wait.Condition = Condition;
    return wait;
}

Wait WaitWhile::MakeWait() const {
    Wait wait;
    wait.What = Wait::Kind::While;
    wait.Condition = Condition;
    return wait;
}

namespace {
Scheduler*& CurrentScheduler() {
    static Scheduler* current = nullptr;
    return current;
}
} // namespace

Scheduler* Scheduler::Current() { return CurrentScheduler(); }
void Scheduler::SetCurrent(Scheduler* scheduler) { CurrentScheduler() = scheduler; }

Scheduler::~Scheduler() {
    // Destroying a frame may run destructors that start or stop routines: release from a list
    // of our own, never while walking _entries.
    std::vector<Entry> doomed = std::move(_entries);
    std::move(_started.begin(), _started.end(), std::back_inserter(doomed));
    _entries.clear();
    _started.clear();
    for (Entry& entry : doomed) {
        Release(entry);
    }
    // Routines started by the destructors above have landed in the emptied _entries.
    for (Entry& entry : _entries) {
        Release(entry);
    }
}

void Scheduler::Release(Entry& entry) {
    if (entry.Root) {
        entry.Root.destroy(); // destroys awaited nested routines with it
        // An empty handle makes a second Release harmless and is how Stop recognises the entries
        // to erase.
        entry.Root = {};
    }
}

RoutineId Scheduler::Start(Routine routine, scene::Handle host) {
    if (!routine._handle) {
        return {};
    }
    Entry entry;
    entry.Id = RoutineId{_nextId++};
    entry.Host = host;
    entry.HasHost = !host.IsNull();
    // Takes the coroutine over from the Routine, whose destructor would otherwise destroy it when
    // this call returns.
    entry.Root = std::exchange(routine._handle, {});
    // Allocated on its own because the promises keep a pointer to it, which must stay valid while
    // the entry moves between vectors.
    entry.State = std::make_unique<RoutineState>();
    entry.State->Innermost = entry.Root;
    entry.Root.promise().State = entry.State.get();
    Resume(entry);
    const RoutineId id = entry.Id;
    // A routine that ends without waiting is never listed; its id is still returned, but IsRunning
    // reports false for it.
    if (entry.State->Done || entry.Stopped) {
        Release(entry);
        return id;
    }
    (_stepping ? _started : _entries).push_back(std::move(entry));
    return id;
}

void Scheduler::Resume(Entry& entry) {
    // A counter rather than a flag, since a running routine may call Start, which resumes another
    // one inside this call.
    ++_resuming;
    entry.State->Innermost.resume();
    --_resuming;
}

bool Scheduler::Ready(const Entry& entry) const {
    const Wait* wait = entry.State->Waiting;
    if (!wait) {
        return true;
    }
    switch (wait->What) {
    case Wait::Kind::None:
        return true;
    case Wait::Kind::NextFrame:
        return Time::FrameCount() > wait->AfterFrame;
    case Wait::Kind::GameSeconds:
        return Time::FrameCount() > wait->AfterFrame && Time::GameTime() >= wait->Deadline;
    case Wait::Kind::RealSeconds:
        return Time::FrameCount() > wait->AfterFrame && Time::RealTime() >= wait->Deadline;
    case Wait::Kind::Until:
        // An empty condition counts as met, here and for While, because calling an empty
        // std::function throws.
        return !wait->Condition || wait->Condition();
    case Wait::Kind::While:
        return !wait->Condition || !wait->Condition();
    }
    return true;
}

void Scheduler::Step() {
    _stepping = true;
    // Routines started meanwhile go to _started and Stop erases nothing, so _entries keeps its
    // size and its references stay valid during the walk.
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = _entries[i];
        if (entry.Stopped) {
            continue;
        }
        // A routine whose host no longer exists is ended without being resumed again.
        if (entry.HasHost && !scene::HandleTable::Resolve(entry.Host)) {
            entry.Stopped = true;
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(entry);
        } catch (const std::exception& e) {
            Log::Write(std::string("A routine's wait condition failed: ") + e.what());
            entry.Stopped = true;
            continue;
        }
        if (ready) {
            // Resume may start routines (appended to _started) or stop this one.
            _entries[i].State->Waiting = nullptr;
            Resume(_entries[i]);
        }
    }
    _stepping = false;
    // Ended routines leave _entries before their frames are destroyed: a destructor in a frame
    // may start or stop routines.
    const auto ended = std::stable_partition(_entries.begin(), _entries.end(),
                                             [](const Entry& e) { return !e.Stopped && !e.State->Done; });
    std::vector<Entry> doomed(std::make_move_iterator(ended), std::make_move_iterator(_entries.end()));
    _entries.erase(ended, _entries.end());
    // Routines started during this step join behind the survivors and have their waits tested from
    // the next Step on.
    for (Entry& entry : _started) {
        _entries.push_back(std::move(entry));
    }
    _started.clear();
    for (Entry& entry : doomed) {
        Release(entry);
    }
}

void Scheduler::Stop(RoutineId id) {
    for (auto* list : {&_entries, &_started}) {
        for (Entry& entry : *list) {
            if (entry.Id == id && !entry.Stopped) {
                entry.Stopped = true;
                // Destroying a coroutine that is still running is undefined behaviour, so in that
                // case the mark alone has to do until Step sweeps.
                if (!_stepping && _resuming == 0) {
                    Release(entry);
                }
            }
        }
        if (!_stepping && _resuming == 0) {
            std::erase_if(*list, [](const Entry& e) { return !e.Root; });
        }
    }
}

void Scheduler::StopAllOf(scene::Handle host) {
    // Ids are gathered first because Stop may erase from the very lists being walked.
    std::vector<RoutineId> ids;
    for (const Entry& entry : _entries) {
        if (entry.HasHost && entry.Host == host) {
            ids.push_back(entry.Id);
        }
    }
    for (const Entry& entry : _started) {
        if (entry.HasHost && entry.Host == host) {
            ids.push_back(entry.Id);
        }
    }
    for (RoutineId id : ids) {
        Stop(id);
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    for (const auto* list : {&_entries, &_started}) {
        for (const Entry& entry : *list) {
            if (entry.Id == id) {
                // A stopped or finished entry can stay listed until the sweep, so being found is
                // not enough.
                return !entry.Stopped && !entry.State->Done;
            }
        }
    }
    return false;
}

size_t Scheduler::Count() const {
    size_t count = 0;
    for (const auto* list : {&_entries, &_started}) {
        for (const Entry& entry : *list) {
            count += (!entry.Stopped && !entry.State->Done) ? 1 : 0;
        }
    }
    return count;
}

} // namespace engine::routine
