#pragma once

#include "game/gravitygun/BombType.h"

#include <glm/vec3.hpp>

/// One-frame: a bomb of type BombType went off at Position.
struct ExplosionEvent {
    glm::vec3 Position{0.0f};
    ::BombType BombType = ::BombType::Bomb;
};
