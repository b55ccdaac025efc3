#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// One-frame: a secret reached a win zone at Position.
struct SecretEvent {
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &SecretEvent::Position}};
    }
};
