#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

#include <cstdint>
#include <functional>

namespace engine::tween {

/// Refers to one tween of the running engine's Tweens module by id. Every call is safe on an
/// empty handle or a tween that has ended (it does nothing; IsActive is false). The setters
/// return the handle so they chain: `tweens.Field(...).SetEase(Ease::QuadOut).SetLoops(2, LoopType::Yoyo)`.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : _id(id) {}

    uint64_t Id() const { return _id; }
    bool IsEmpty() const { return _id == 0; }
    bool IsActive() const;

    TweenHandle& SetEase(Ease ease);
    /// Plays `loops` passes in all (-1: for ever); with Yoyo every second pass runs backwards,
    /// so an even count ends where it started.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Called once when the last pass ends (not when killed, unless killed with complete = true).
    TweenHandle& OnComplete(std::function<void()> callback);
    /// Runs on real time instead of game time (goes on at a time scale of 0).
    TweenHandle& SetUnscaledTime(bool unscaled = true);
    /// Stops the tween; with `complete`, first sets its end value and calls its on-complete.
    void Kill(bool complete = false);

private:
    uint64_t _id = 0;
};

} // namespace engine::tween
