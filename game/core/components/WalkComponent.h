#pragma once

#include "engine/scene/RecordField.h"

#include <glm/vec3.hpp>

#include <tuple>

/// An enemy walking to the patrol point at Position; EnemyWalkingSystem removes it on arrival.
struct WalkComponent {
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &WalkComponent::Position}};
    }
};
