#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"
#include "game/core/TriggerEventType.h"

#include <glm/vec3.hpp>

namespace engine::physics {
class Collider;
} // namespace engine::physics

/// One-frame: a contact; on an enemy's entity, a hit by Collider (a later hit of the frame overwrites it).
struct CollisionEvent {
    engine::scene::Ref<engine::physics::Collider> Collider;
    glm::vec3 CollisionPosition{0.0f};
    glm::vec3 CollisionNormal{0.0f};
    TriggerEventType EventType = TriggerEventType::Enter;
    float Speed = 0.0f; // into the surface, along the normal, m/s

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &CollisionEvent::Collider},
                          RecordField{"CollisionPosition", &CollisionEvent::CollisionPosition},
                          RecordField{"CollisionNormal", &CollisionEvent::CollisionNormal},
                          RecordField{"EventType", &CollisionEvent::EventType},
                          RecordField{"Speed", &CollisionEvent::Speed}};
    }
};
