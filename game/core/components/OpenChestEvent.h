#pragma once

#include "engine/scene/RecordCodec.h"
#include <cstdint>
#include <glm/vec3.hpp>

/// A chest's coin burst, Count coins out so far, with a TimeComponent; OpenChestSystem removes it at the end.
struct OpenChestEvent {
    glm::vec3 Position{0.0f};
    int32_t Count = 0;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &OpenChestEvent::Position},
                          RecordField{"Count", &OpenChestEvent::Count}};
    }
};
