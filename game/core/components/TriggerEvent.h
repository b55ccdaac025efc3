#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"
#include "game/core/TriggerEventType.h"

namespace engine::physics {
class Collider;
} // namespace engine::physics

/// On the player: a raw trigger contact; PlayerTriggerSystem removes it every physics step.
struct TriggerEvent {
    engine::scene::Ref<engine::physics::Collider> Collider;
    TriggerEventType EventType = TriggerEventType::Enter;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Collider", &TriggerEvent::Collider},
                          RecordField{"EventType", &TriggerEvent::EventType}};
    }
};
