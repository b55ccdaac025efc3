#pragma once

#include <cstdint>

/// One-frame, on an enemy: walk to patrol point Index.
struct WalkEvent {
    int32_t Index = 0;
};
