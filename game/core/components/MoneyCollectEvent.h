#pragma once

#include "engine/scene/RecordCodec.h"
#include <cstdint>
#include <glm/vec3.hpp>

/// One-frame: money gained at Position: Value coins, 0 meaning one coin.
struct MoneyCollectEvent {
    glm::vec3 Position{0.0f};
    int32_t Value = 0;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &MoneyCollectEvent::Position},
                          RecordField{"Value", &MoneyCollectEvent::Value}};
    }
};
