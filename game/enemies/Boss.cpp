/*
 * Both contact callbacks funnel into the static Smash, which checks the tag on the other
 * collider's own object and breaks its Fracture; nothing of the boss itself is read.
 */
#include "game/enemies/Boss.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Fracture.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "game/enemies/Enemy.h"

ENGINE_REFLECT(Boss);

void Boss::Reflect(engine::scene::TypeBuilder<Boss>& type) { type.Field("Enemy", &Boss::Enemy); }

void Boss::OnCollisionEnter(const engine::scene::Collision& collision) { Smash(collision); }

void Boss::OnTriggerEnter(const engine::scene::Collision& collision) { Smash(collision); }

void Boss::Smash(const engine::scene::Collision& collision) {
    const engine::physics::Collider* other = collision.Collider.Get();
    if (!other || other->GetObject().Tag != "Wall") {
        return;
    }
    // A tagged wall without a Fracture is left standing.
    if (auto* fracture = other->GetObject().GetComponent<engine::physics::Fracture>()) {
        fracture->Break();
    }
}
