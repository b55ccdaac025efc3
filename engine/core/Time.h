#pragma once

#include <cstdint>

namespace engine {

/// Frame time, game time (scaled), real time (unscaled) and the fixed step of one running engine.
/// The static accessors of Time read the clock of the engine that is ticking.
class Clock {
public:
    static constexpr float DefaultFixedStep = 0.02f;
    /// A frame never runs more than this much game time of physics steps.
    static constexpr float MaxStepTimePerFrame = 1.0f / 3.0f;

    /// Advances by one rendered frame of `realDelta` seconds.
    void BeginFrame(float realDelta);

    float DeltaTime() const { return _inFixedStep ? _fixedStep : _delta; }
    float UnscaledDeltaTime() const { return _unscaledDelta; }
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }
    float TimeScale() const { return _timeScale; }
    /// Negative scales are treated as 0 (frozen).
    void SetTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }
    float FixedStep() const { return _fixedStep; }
    int64_t FrameCount() const { return _frameCount; }
    bool InFixedStep() const { return _inFixedStep; }

    /// How many fixed steps this frame owes, from the accumulator (none while the scale is 0).
    int TakeFixedSteps();
    void SetInFixedStep(bool inStep) { _inFixedStep = inStep; }
    /// How far game time has run past the last fixed step, in steps (0 to 1): where a frame sits
    /// between the last two physics poses.
    float StepFraction() const;

private:
    float _delta = 0.0f;
    float _unscaledDelta = 0.0f;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    float _timeScale = 1.0f;
    float _fixedStep = DefaultFixedStep;
    double _accumulator = 0.0;
    int64_t _frameCount = 0;
    bool _inFixedStep = false;
};

/// Static view of the ticking engine's clock (a default clock when none runs).
class Time {
public:
    static float DeltaTime() { return Current().DeltaTime(); }
    static float UnscaledDeltaTime() { return Current().UnscaledDeltaTime(); }
    static double GameTime() { return Current().GameTime(); }
    static double RealTime() { return Current().RealTime(); }
    static float TimeScale() { return Current().TimeScale(); }
    static void SetTimeScale(float scale) { Current().SetTimeScale(scale); }
    static float FixedDeltaTime() { return Current().FixedStep(); }
    static int64_t FrameCount() { return Current().FrameCount(); }

    static Clock& Current();
    static void SetCurrent(Clock* clock);
};

} // namespace engine
