#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// One-frame, on the player: the finger was lifted. Direction stays zero; nothing reads it.
struct ShootEvent {
    glm::vec3 Direction{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Direction", &ShootEvent::Direction}};
    }
};
