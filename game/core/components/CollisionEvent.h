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
    /// How hard the contact was: 0.5 x the other body's mass (1 without one) x the relative speed
    /// squared. The impact sound grows with it.
    float ImpactForce = 0.0f;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &CollisionEvent::Collider},
                          RecordField{"CollisionPosition", &CollisionEvent::CollisionPosition},
                          RecordField{"CollisionNormal", &CollisionEvent::CollisionNormal},
                          RecordField{"EventType", &CollisionEvent::EventType},
                          RecordField{"ImpactForce", &CollisionEvent::ImpactForce}};
    }
};
