#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

namespace engine::scene {
struct Collision;
}
class Enemy;

/// On the objects that take knocks: enemies, bombs, breakable boxes and the loose objects the gun
/// throws. Every new contact raises a CollisionEvent at its first contact point (the impact dust
/// and knock). Beyond that, unless the other side is the floor or the player:
/// - on an enemy, a hard enough knock or any bullet is a hit (a CollisionEvent on its entity); a
///   body already lying dead on the released layer takes hits from bullets only;
/// - on a boss, a hard enough knock is a BossDamageEvent, after which the boss ignores every
///   contact for its EnemyStats.AttackCooldown;
/// - on a Box, a hard enough knock breaks it through its Fracture, and half the time a coin drops;
/// - on a Bomb, a hard enough knock sets it off.
/// A boss, box or bomb hanging on the gun (layer 9) takes no harm.
class OnCollision : public engine::scene::Component {
public:
    /// The impact force a contact needs for anything beyond the impact effect; the gun sets 100 on
    /// a bomb it fires. [Limit: >= 0]
    float ForceThreshold = 0.0f;

    /// 0.5 x m x |v|^2 for the contact's relative velocity v and m the mass of the other
    /// collider's body (1 when it has none, as for the ground and the walls).
    static float ImpactForce(const engine::scene::Collision& collision);

    void OnCollisionEnter(const engine::scene::Collision& collision) override;
    static void Reflect(engine::scene::TypeBuilder<OnCollision>& type);

private:
    bool StrongEnough(float force) const { return force >= ForceThreshold; }
    void EnemyContact(Enemy& enemy, const engine::scene::Collision& collision, float force);
    void BoxContact(const engine::scene::Collision& collision, float force);
    static void EnemyHit(Enemy& enemy, const engine::scene::Collision& collision);

    /// Game time before which contacts are ignored (a boss hit sets it).
    double _time = 0.0;
    bool _toldNoFracture = false;
};
