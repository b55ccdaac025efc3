#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

namespace engine::scene {
struct Collision;
}

/// On the objects the gun throws and what they hit (loose boxes, crates and barrels; later enemies,
/// bombs and breakable boxes): each new contact raises a CollisionEvent at its first contact point
/// with the impact force, which the impact effects play from.
///
/// Not built yet: what a strong enough contact does beyond that (enemy hits, boss damage, breaking
/// boxes, bombs going off) comes with the enemy and box work; ForceThreshold is kept for it.
class OnCollision : public engine::scene::Component {
public:
    /// The impact force a contact needs for anything beyond the impact effect. [Limit: >= 0]
    float ForceThreshold = 0.0f;

    /// 0.5 x m x |v|^2 for the contact's relative velocity v and m the mass of the other
    /// collider's body (1 when it has none, as for the ground and the walls).
    static float ImpactForce(const engine::scene::Collision& collision);

    void OnCollisionEnter(const engine::scene::Collision& collision) override;
    static void Reflect(engine::scene::TypeBuilder<OnCollision>& type);

private:
    /// Game time before which contacts are ignored (a boss hit sets it).
    double _time = 0.0;
};
