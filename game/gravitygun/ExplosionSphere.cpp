/*
 * Handles solid contacts and trigger overlaps alike: both callbacks pass to Touch, which acts on
 * the other object and keeps no state. Touch primes a FractureOnCollision, puts a DeadEvent on an
 * enemy's entity and logs a tag.
 */
#include "game/gravitygun/ExplosionSphere.h"

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FractureOnCollision.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "game/core/Service.h"
#include "game/core/components/DeadEvent.h"
#include "game/enemies/Enemy.h"

ENGINE_REFLECT(ExplosionSphere);

void ExplosionSphere::OnCollisionEnter(const engine::scene::Collision& collision) { Touch(collision); }

void ExplosionSphere::OnTriggerEnter(const engine::scene::Collision& collision) { Touch(collision); }

void ExplosionSphere::Touch(const engine::scene::Collision& collision) {
    engine::scene::Object* other = collision.GameObject.Get();
    if (!other) {
        return;
    }
    if (auto* fracture = other->GetComponent<engine::physics::FractureOnCollision>()) {
        fracture->ForceThreshold = 0.0f;
    }
    if (const Enemy* enemy = other->GetComponent<Enemy>()) {
        engine::ecs::World* world = Service<engine::ecs::World>::Get();
        // The Enemy component can outlast its entity, so the entity is checked before a component
        // is put on it.
        if (world && world->IsAlive(enemy->Entity)) {
            // Called for its effect, not its result: Get adds the DeadEvent when the entity has
            // none.
            world->Get<DeadEvent>(enemy->Entity);
        }
    }
    const engine::physics::Collider* collider = collision.Collider.Get();
    engine::Log::Write("collision tag " + (collider ? collider->GetObject().Tag : other->Tag));
}
