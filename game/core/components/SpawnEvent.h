#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

#include <glm/vec3.hpp>

namespace engine::scene {
class Template;
} // namespace engine::scene

/// One-frame: place Prefab at Position. Nothing raises it and no system reads it.
struct SpawnEvent {
    glm::vec3 Position{0.0f};
    engine::scene::Ref<engine::scene::Template> Prefab;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &SpawnEvent::Position},
                          RecordField{"Prefab", &SpawnEvent::Prefab}};
    }
};
