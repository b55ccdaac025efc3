#pragma once

#include "engine/anim/ClipSource.h"

namespace engine::anim {

/// One clip of a 1D blend tree and the parameter value at which it plays alone.
struct BlendTreeChild {
    ClipSource Clip;
    float Threshold = 0.0f;
};

} // namespace engine::anim
