#pragma once

#include "engine/scene/RecordCodec.h"
/// The player's run speed, in world units per second.
struct MoveComponent {
    float Speed = 0.0f;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Speed", &MoveComponent::Speed}};
    }
};
