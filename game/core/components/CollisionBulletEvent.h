#pragma once

#include "engine/scene/RecordCodec.h"
#include <glm/vec3.hpp>

/// On the player: a bullet touched it at Position. Not one-frame: PlayerCollisionBulletSystem removes it.
struct CollisionBulletEvent {
    glm::vec3 Position{0.0f};

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &CollisionBulletEvent::Position}};
    }
};
