/*
 * Adds up the straight segments between neighbouring corners; fewer than two corners give 0.
 */
#include "engine/nav/NavPath.h"

#include <glm/geometric.hpp>

namespace engine::nav {

float NavPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < Corners.size(); ++i) {
        length += glm::distance(Corners[i - 1], Corners[i]);
    }
    return length;
}

} // namespace engine::nav
