#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// One-frame: an enemy burnt in the win zone at Position.
struct ImmolationEvent {
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &ImmolationEvent::Position}};
    }
};
