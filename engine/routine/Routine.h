#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine::routine {

/// What a suspended routine waits for; asked once per frame by the scheduler.
struct Wait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, While };
    Kind What = Kind::None;
    double Deadline = 0.0;   // GameSeconds / RealSeconds: resume once the clock reaches it
    int64_t AfterFrame = 0;  // NextFrame: resume in a later frame than this
    std::function<bool()> Condition;
};

class Routine;

/// Shared by a routine and the routines it awaits: which frame of the chain is waiting.
struct RoutineState {
    std::coroutine_handle<> Innermost;
    Wait* Waiting = nullptr;
    bool Done = false;
    bool Failed = false;
};

/// The return type of a routine: `Routine Blink() { co_await NextFrame{}; ... }`. A routine does
/// nothing until a scheduler starts it (it then runs to its first wait at once). Awaiting another
/// Routine runs it to completion before the outer one goes on.
class Routine {
public:
    struct promise_type {
        RoutineState* State = nullptr;
        std::coroutine_handle<> Parent;
        Wait Pending;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                promise_type& promise = self.promise();
                if (promise.Parent && !promise.State->Failed) {
                    promise.State->Innermost = promise.Parent;
                    return promise.Parent;
                }
                promise.State->Done = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        /// Any Wait-producing awaitable (NextFrame, WaitSeconds, ...).
        template <class A>
            requires requires(const A& a) { a.MakeWait(); }
        auto await_transform(const A& awaitable) {
            Pending = awaitable.MakeWait();
            struct Awaiter {
                promise_type& Promise;
                bool await_ready() const noexcept { return false; }
                void await_suspend(std::coroutine_handle<>) noexcept { Promise.State->Waiting = &Promise.Pending; }
                void await_resume() noexcept { Promise.State->Waiting = nullptr; }
            };
            return Awaiter{*this};
        }
        Routine&& await_transform(Routine&& nested) { return std::move(nested); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }

    // Awaiting a nested routine.
    bool await_ready() const noexcept { return !_handle; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
        promise_type& child = _handle.promise();
        child.State = parent.promise().State;
        child.Parent = parent;
        child.State->Innermost = _handle;
        return _handle;
    }
    void await_resume() const noexcept {}

private:
    friend class Scheduler;
    explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }

    std::coroutine_handle<promise_type> _handle;
};

/// Resume in the next frame.
struct NextFrame {
    Wait MakeWait() const;
};
/// Resume once this many seconds of game time have passed (frozen while the time scale is 0).
struct WaitSeconds {
    double Seconds;
    Wait MakeWait() const;
};
/// Resume once this many seconds of real time have passed, whatever the time scale.
struct WaitRealSeconds {
    double Seconds;
    Wait MakeWait() const;
};
/// Resume in the first frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> Condition;
    Wait MakeWait() const;
};
/// Resume in the first frame in which the condition no longer holds.
struct WaitWhile {
    std::function<bool()> Condition;
    Wait MakeWait() const;
};

} // namespace engine::routine
