#pragma once

#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "game/util/CoroutineHelper_SimplePool.h"
#include "game/util/CoroutineHelper_WaitForSeconds.h"
#include "game/util/CoroutineHelper_WaitForSecondsRealtime.h"
#include "game/util/CoroutineHelper_WaitUntil.h"
#include "game/util/CoroutineHelper_WaitWhile.h"

#include <cstdint>
#include <functional>

/// Delayed calls for screens and services. Every routine runs on CoroutineRunner::Instance(), so it
/// survives scene loads and ends with the runner. The wait objects are recycled through pools of
/// 100 idle objects each, made on first use. Main thread only.
///
/// Each call returns the handle of the started routine, or an empty one when no engine runs (then
/// nothing is scheduled). A missing action is skipped. An action that throws is logged by the
/// engine and ends its routine; its wait object is not given back (the pool makes a new one when
/// it runs dry) and the routine no longer counts as running.
class CoroutineHelper {
public:
    static constexpr int DefaultPoolSize = 100;

    CoroutineHelper() = delete;

    /// Routines started here that have neither finished nor been stopped.
    static int64_t CoroutineCount();
    /// Idle wait objects over all four pools.
    static int64_t PoolTotalSize();
    static const CoroutineHelper_SimplePool<CoroutineHelper_WaitForSeconds>& Pool_WaitForSeconds();
    static const CoroutineHelper_SimplePool<CoroutineHelper_WaitForSecondsRealtime>&
    Pool_WaitForSecondsRealtime();
    static const CoroutineHelper_SimplePool<CoroutineHelper_WaitUntil>& Pool_WaitUntil();
    static const CoroutineHelper_SimplePool<CoroutineHelper_WaitWhile>& Pool_WaitWhile();

    /// Runs `action` in the first frame whose time is more than `seconds` after this call: real time
    /// when `ignoreTimeScale`, else game time (which stands still while the time scale is 0). With
    /// 0 seconds (or a negative or NaN delay) it runs in the next frame, never in this one.
    static engine::routine::RoutineId DelayInvoke(std::function<void()> action, float seconds,
                                                  bool ignoreTimeScale);
    /// Runs `action` in the next frame.
    static engine::routine::RoutineId DelayNextFrameInvoke(std::function<void()> action);
    /// Runs `action` in the first routine step in which `condition` holds (asked once per frame,
    /// the first time in this frame's step when called before it). An empty condition counts as met.
    static engine::routine::RoutineId WaitUntil(std::function<bool()> condition,
                                                std::function<void()> action);
    /// Runs `action` in the first routine step in which `condition` no longer holds (asked once per
    /// frame). An empty condition counts as false.
    static engine::routine::RoutineId WaitWhile(std::function<bool()> condition,
                                                std::function<void()> action);

    /// Starts `routine` on the runner, counted while it runs. It runs to its first wait at once.
    /// An empty routine starts nothing and yields an empty handle.
    static engine::routine::RoutineId StartCoroutine(engine::routine::Routine routine);
    /// Uncounts and stops a routine started here; a no-op for an empty handle, one that already
    /// ended or was stopped, or one that did not come from here.
    static void StopCoroutine(engine::routine::RoutineId handle);
};
