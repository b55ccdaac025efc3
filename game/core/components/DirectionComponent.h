#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// Where a character heads: the joystick's axes for the player, the offset to its target for a chasing enemy.
struct DirectionComponent {
    glm::vec3 Direction{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Direction", &DirectionComponent::Direction}};
    }
};
