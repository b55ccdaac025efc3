#pragma once

#include "engine/scene/RecordCodec.h"
#include "game/gravitygun/BombType.h"

#include <glm/vec3.hpp>

/// One-frame: a bomb of type BombType went off at Position.
struct ExplosionEvent {
    glm::vec3 Position{0.0f};
    ::BombType BombType = ::BombType::Bomb;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Position", &ExplosionEvent::Position},
                          RecordField{"BombType", &ExplosionEvent::BombType}};
    }
};
