#pragma once

#include <glm/vec2.hpp>

#include <vector>

/// What the autopilot sees of an enemy: where it stands, whether its cone shows it has noticed
/// the player, whether it is a boss, and whether a straight throw from the player reaches it.
struct SeenEnemy {
    glm::vec2 Position{0.0f};
    bool Alerted = false;
    bool Boss = false;
    bool InSight = true;
};

/// How the autopilot picks whom to fight and when a throw will land, on the ground plane.
namespace Aiming {

/// The enemy to fight now: the nearest one in sight among those that have noticed the player,
/// else the nearest in sight within `engageRange`. -1 when there is none to fight.
int ChooseEnemy(glm::vec2 player, const std::vector<SeenEnemy>& enemies, float engageRange);

/// The angle in degrees (0 to 180) between facing `forward` and the line from `from` to `target`.
float FacingError(glm::vec2 from, glm::vec2 forward, glm::vec2 target);

/// Whether releasing now sends the held objects into a target of `radius` metres at `target`:
/// within `range`, and the shot line, drawn from `muzzle` along `forward`, passes closer to the
/// target's centre than its radius.
bool ThrowHits(glm::vec2 muzzle, glm::vec2 forward, glm::vec2 target, float radius, float range);

} // namespace Aiming
