#include "game/autoplay/PathFollower.h"

#include <glm/geometric.hpp>

void PathFollower::SetPath(std::vector<glm::vec2> corners) {
    _corners = std::move(corners);
    // The first corner is where the walk starts: the walker stands there already.
    _next = _corners.size() > 1 ? 1 : 0;
}

float PathFollower::Remaining(glm::vec2 position) const {
    float total = 0.0f;
    glm::vec2 from = position;
    for (size_t i = _next; i < _corners.size(); ++i) {
        total += glm::distance(from, _corners[i]);
        from = _corners[i];
    }
    return total;
}

glm::vec2 PathFollower::Steer(glm::vec2 position) {
    while (_next < _corners.size()) {
        const glm::vec2 corner = _corners[_next];
        const glm::vec2 to = corner - position;
        const float distance = glm::length(to);
        bool reached = distance <= _reach;
        // A corner overshot (pushed past it by a box, say) counts as reached when the leg after it
        // points away from where the walker came from: heading back to it would only turn round.
        if (!reached && _next > 0 && _next + 1 < _corners.size()) {
            const glm::vec2 leg = corner - _corners[_next - 1];
            reached = glm::dot(leg, -to) > 0.0f && glm::length(leg) > 1e-4f;
        }
        if (!reached) {
            return to / distance;
        }
        ++_next;
    }
    return glm::vec2(0.0f);
}
