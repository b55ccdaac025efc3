/*
 * Turns a parameter value into per-child weights by scanning the ordered thresholds for the first
 * one that reaches it.
 */
#include "engine/anim/BlendTree1D.h"

#include <algorithm>

namespace engine::anim {

void BlendTree1D::Weights(float value, float* weights) const {
    const size_t count = Children.size();
    std::fill_n(weights, count, 0.0f);
    if (count == 0) {
        return;
    }
    if (!(value > Children.front().Threshold)) { // also NaN
        weights[0] = 1.0f;
        return;
    }
    for (size_t i = 1; i < count; ++i) {
        const float low = Children[i - 1].Threshold;
        const float high = Children[i].Threshold;
        if (value <= high) {
            // With thresholds 2 and 6, value 3 gives t = 0.25 and weights 0.75 and 0.25.
            const float t = (value - low) / (high - low);
            weights[i - 1] = 1.0f - t;
            weights[i] = t;
            return;
        }
    }
    weights[count - 1] = 1.0f;
}

} // namespace engine::anim
