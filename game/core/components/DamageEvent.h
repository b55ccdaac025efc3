#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// One-frame: a hit shown at Position; on a living enemy's entity it kills it. Damage is not read.
struct DamageEvent {
    float Damage = 0.0f;
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Damage", &DamageEvent::Damage},
                          RecordField{"Position", &DamageEvent::Position}};
    }
};
