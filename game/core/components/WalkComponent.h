#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// An enemy walking to the patrol point at Position; EnemyWalkingSystem removes it on arrival.
struct WalkComponent {
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &WalkComponent::Position}};
    }
};
