#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

namespace engine::scene {
class Object;
} // namespace engine::scene

/// Marks a character that turns to face its direction; nothing sets or reads GameObject.
struct RotateComponent {
    engine::scene::Ref<engine::scene::Object> GameObject;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"GameObject", &RotateComponent::GameObject}};
    }
};
