/*
 * Samples a curve at one time: a binary search over the time-ordered keys finds the pair around it
 * and mixes their values, and outside the keys the nearest one is held.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine::anim {

void AnimationCurve::Evaluate(float time, float* out) const {
    if (Keys.empty()) {
        return;
    }
    // First key later than `time`; the segment is the one before it.
    const auto next = std::upper_bound(Keys.begin(), Keys.end(), time,
                                       [](float t, const AnimationKey& key) { return t < key.Time; });
    if (next == Keys.begin() || next == Keys.end()) {
        const AnimationKey& held = next == Keys.begin() ? Keys.front() : Keys.back();
        std::copy_n(held.Value.begin(), Width, out);
        return;
    }
    const AnimationKey& a = *(next - 1);
    const AnimationKey& b = *next;
    const float span = b.Time - a.Time;
    // With keys at 1 s and 3 s, time 1.5 gives t = 0.25; Step keeps t at 0, so the earlier value
    // holds.
    const float t = Interpolation == CurveInterpolation::Step || span <= 0.0f ? 0.0f : (time - a.Time) / span;
    for (int i = 0; i < Width; ++i) {
        out[i] = a.Value[i] + (b.Value[i] - a.Value[i]) * t;
    }
}

} // namespace engine::anim
