#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// One-frame: a boss hit at Position; only one on the boss's entity costs health, the bar shows both.
struct BossDamageEvent {
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &BossDamageEvent::Position}};
    }
};
