#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Clock::BeginFrame(float realDelta) {
    if (!(realDelta >= 0.0f) || std::isinf(realDelta)) {
        realDelta = 0.0f; // a clock that went backwards, NaN or infinite: treat as no time passed
    }
    _unscaledDelta = realDelta;
    _delta = realDelta * _timeScale;
    _realTime += realDelta;
    _gameTime += _delta;
    _accumulator += _delta;
    ++_frameCount;
}

int Clock::TakeFixedSteps() {
    const int maxSteps = static_cast<int>(std::floor(MaxStepTimePerFrame / _fixedStep + 1e-6));
    // A small epsilon so 1/60 s frames give exactly 5 steps per 6 frames despite rounding.
    // Compared as a double: after a huge hitch the count does not fit an int.
    const double owed = std::floor(_accumulator / _fixedStep + 1e-6);
    int steps = 0;
    if (owed > maxSteps) {
        steps = maxSteps;
        _accumulator = 0.0; // the backlog beyond the cap is dropped, not carried into later frames
    } else {
        steps = static_cast<int>(owed);
        _accumulator -= steps * static_cast<double>(_fixedStep);
        if (_accumulator < 0.0) {
            _accumulator = 0.0;
        }
    }
    return steps;
}

float Clock::StepFraction() const {
    const double fraction = _accumulator / static_cast<double>(_fixedStep);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

namespace {
Clock*& CurrentClock() {
    static Clock fallback;
    static Clock* current = &fallback;
    return current;
}
} // namespace

Clock& Time::Current() { return *CurrentClock(); }

void Time::SetCurrent(Clock* clock) {
    static Clock fallback;
    CurrentClock() = clock ? clock : &fallback;
}

} // namespace engine
