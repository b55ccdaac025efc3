#pragma once

#include "engine/scene/RecordCodec.h"
#include <cstdint>

/// One-frame, on an enemy: walk to patrol point Index.
struct WalkEvent {
    int32_t Index = 0;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Index", &WalkEvent::Index}};
    }
};
