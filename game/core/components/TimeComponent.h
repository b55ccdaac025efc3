#pragma once

#include "engine/scene/RecordCodec.h"
/// A moment of game time in seconds: an enemy's next allowed attack, or a chest's next coin.
struct TimeComponent {
    float Time = 0.0f;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Time", &TimeComponent::Time}};
    }
};
