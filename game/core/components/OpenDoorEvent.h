#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// One-frame: a door or chest opened (or the boss door unlocked); the effect plays at Position.
struct OpenDoorEvent {
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &OpenDoorEvent::Position}};
    }
};
