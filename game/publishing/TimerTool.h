#pragma once

#include <chrono>
#include <optional>

/// The advertising flags of one run, in memory only: every launch starts from the values below.
class TimerTool {
public:
    using Clock = std::chrono::steady_clock;

    TimerTool() = delete;

    /// A splash advertisement has been shown this run.
    static inline bool IsHaveShowSplash = false;
    /// Armed: the next return to the foreground shows a splash (Oppo, Vivo).
    static inline bool IsFirstShowSplash = false;
    /// Armed: the next return to the foreground shows an interstitial (XiaoMi, DouYin).
    static inline bool IsFirstShowInters = true;
    /// When the last splash was shown. A steady clock: the spacing of two splashes must not jump
    /// when the player changes the phone's date or time zone.
    static inline std::optional<Clock::time_point> LastDateTime;

    /// Notes now as the time of the last splash.
    static void SetLastDateTime() { LastDateTime = Clock::now(); }
    /// Whole seconds since the last splash; with none yet, notes now first (so 0).
    static long long GetSpawn() {
        if (!LastDateTime) {
            SetLastDateTime();
        }
        return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - *LastDateTime).count();
    }

    /// Back to the values of a fresh launch.
    static void Reset() {
        IsHaveShowSplash = false;
        IsFirstShowSplash = false;
        IsFirstShowInters = true;
        LastDateTime.reset();
    }
};
