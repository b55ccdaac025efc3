#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// One-frame, on the player: the finger is down; GravityPoint is where the gun's gravity point was.
struct FindTargetsEvent {
    glm::vec3 GravityPoint{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"GravityPoint", &FindTargetsEvent::GravityPoint}};
    }
};
