#pragma once

#include <glm/vec3.hpp>

/// One-frame: a secret reached a win zone at Position.
struct SecretEvent {
    glm::vec3 Position{0.0f};
};
