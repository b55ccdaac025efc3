/*
 * Stateless ground-plane geometry: one linear scan ranks the enemies, and dot and cross products
 * against the facing judge a throw.
 */
#include "game/autoplay/Aiming.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Aiming {

int ChooseEnemy(glm::vec2 player, const std::vector<SeenEnemy>& enemies, float engageRange) {
    int best = -1;
    bool bestAlerted = false;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < enemies.size(); ++i) {
        const SeenEnemy& enemy = enemies[i];
        const float distance = glm::distance(player, enemy.Position);
        // With a range of 9, an unaware enemy at 10 is skipped, while an alerted one at 20 beats
        // an unaware one at 4.
        if (!enemy.InSight || (!enemy.Alerted && distance > engageRange)) {
            continue;
        }
        // One that has noticed the player comes for it: it goes first, however far the other is.
        const bool better = enemy.Alerted != bestAlerted ? enemy.Alerted : distance < bestDistance;
        if (best < 0 || better) {
            best = static_cast<int>(i);
            bestAlerted = enemy.Alerted;
            bestDistance = distance;
        }
    }
    return best;
}

float FacingError(glm::vec2 from, glm::vec2 forward, glm::vec2 target) {
    const glm::vec2 to = target - from;
    if (glm::length(to) < 1e-5f || glm::length(forward) < 1e-5f) {
        return 0.0f;
    }
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float cosine = std::clamp(glm::dot(glm::normalize(to), glm::normalize(forward)), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

bool ThrowHits(glm::vec2 muzzle, glm::vec2 forward, glm::vec2 target, float radius, float range) {
    if (glm::length(forward) < 1e-5f) {
        return false;
    }
    const glm::vec2 along = glm::normalize(forward);
    const glm::vec2 to = target - muzzle;
    const float ahead = glm::dot(to, along);
    // A target up to one radius behind the muzzle stays in, as its circle may still overlap the
    // muzzle.
    if (ahead < -radius || glm::length(to) > range) {
        return false;
    }
    // Crossing with a unit vector gives the perpendicular distance: facing (0, 1) with the target
    // offset by (0.3, 5) yields 0.3, inside a radius of 0.55.
    const float aside = std::abs(along.x * to.y - along.y * to.x);
    return aside < radius;
}

} // namespace Aiming
