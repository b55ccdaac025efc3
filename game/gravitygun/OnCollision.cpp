/*
 * Turns physics contacts into game events. A contact first passes the cooldown and empty-list
 * checks, then gets an impact force and raises a CollisionEvent on a fresh entity, whatever was
 * touched. Floor and player contacts end there; the rest take one branch, chosen by the first
 * component found: Enemy, then Bomb, then the box path. The branches reuse the same force against
 * ForceThreshold. Nothing at all happens until a World is registered with Service, since
 * OnCollisionEnter returns without one.
 */
#include "game/gravitygun/OnCollision.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/physics/Fracture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/gravitygun/Bomb.h"
#include "game/gravitygun/Box.h"
#include "game/gravitygun/GunLayers.h"
#include "game/level/ObjectPoolController.h"
#include "game/player/Boy.h"
#include "game/ui/AudioPlayer.h"
#include "game/ui/PlayHaptic.h"

#include <glm/geometric.hpp>

#include <cmath>

ENGINE_REFLECT(OnCollision);

void OnCollision::Reflect(engine::scene::TypeBuilder<OnCollision>& type) {
    type.Field("ForceThreshold", &OnCollision::ForceThreshold);
}

// With a mass of 2 and a relative speed of 10 the result is 0.5 * 2 * 10 * 10 = 100, which just
// meets a threshold of 100 because StrongEnough compares with >=. A wall without a body, met at
// the same speed, counts as mass 1 and gives 50.
float OnCollision::ImpactForce(const engine::scene::Collision& collision) {
    const engine::physics::Rigidbody* body = collision.Rigidbody.Get();
    const float mass = body ? body->GetMass() : 1.0f;
    const float speed = glm::length(collision.RelativeVelocity);
    const float force = 0.5f * mass * speed * speed;
    // An infinite or NaN result becomes 0, so it cannot pass a positive threshold; a threshold of
    // 0 still lets it through.
    return std::isfinite(force) ? force : 0.0f;
}

void OnCollision::OnCollisionEnter(const engine::scene::Collision& collision) {
    // EnemyContact, EnemyHit and BoxContact read Contacts.front() with no check of their own, so
    // an empty contact list has to be stopped here.
    if (_time > engine::Time::GameTime() || collision.Contacts.empty()) {
        return;
    }
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        return;
    }
    const float force = ImpactForce(collision);
    CollisionEvent& event = world->Get<CollisionEvent>(world->NewEntity());
    event.CollisionPosition = collision.Contacts.front().Point;
    event.CollisionNormal = collision.Contacts.front().Normal;
    event.EventType = TriggerEventType::Enter;
    event.ImpactForce = force;

    const engine::scene::Object* other = collision.GameObject.Get();
    if (other && (other->Tag == "Floor" || other->Tag == "Player")) {
        return; // landing and brushing past the player only raise dust
    }
    engine::scene::Object& self = GetObject();
    if (Enemy* enemy = self.GetComponent<Enemy>()) {
        EnemyContact(*enemy, collision, force);
        return;
    }
    Bomb* bomb = self.GetComponent<Bomb>();
    if (!bomb) {
        BoxContact(collision, force);
        return;
    }
    if (self.GetLayer() == GunLayers::Held || !StrongEnough(force)) {
        return;
    }
    bomb->Explosion(collision.Contacts.front().Point);
    engine::Log::Write("Bomb");
}

void OnCollision::EnemyContact(Enemy& enemy, const engine::scene::Collision& collision, float force) {
    engine::scene::Object& self = GetObject();
    if (enemy.GetEnemyType() == EnemyType::Boss) {
        if (self.GetLayer() == GunLayers::Held || !StrongEnough(force)) {
            return;
        }
        engine::ecs::World* world = Service<engine::ecs::World>::Get();
        if (world && world->IsAlive(enemy.Entity)) {
            world->Get<BossDamageEvent>(enemy.Entity).Position = collision.Contacts.front().Point;
        }
        const ::EnemyStats* stats = enemy.EnemyStats.Get();
        // A boss hit at 12.0 with a cooldown of 1.5 blocks contacts before 13.5, and one at
        // exactly 13.5 passes. Without stats _time equals the current time, so the next contact is
        // taken.
        _time = engine::Time::GameTime() + (stats ? stats->AttackCooldown : 0.0f);
        return;
    }
    // A body lying dead on the released layer is not knocked dead again.
    const ::Boy* body = enemy.Boy.Get();
    const engine::physics::Rigidbody* rigidbody = body ? body->Rigidbody.Get() : nullptr;
    // Death is read from the layer of the Boy's rigidbody, not from this object's layer. If the
    // Boy or its rigidbody is missing, dead stays false and the enemy can still be knocked.
    const bool dead = rigidbody && rigidbody->GetObject().GetLayer() == GunLayers::Released;
    if (StrongEnough(force) && !dead) {
        EnemyHit(enemy, collision);
    }
    const engine::scene::Object* other = collision.GameObject.Get();
    if (other && other->Tag == "Bullet") {
        EnemyHit(enemy, collision);
        engine::Log::Write("Bullet");
    }
}

void OnCollision::EnemyHit(Enemy& enemy, const engine::scene::Collision& collision) {
    engine::Log::Write("CollisionEnemy");
    // The haptic plays before the entity check, so a knock is felt even when no event can be
    // raised for it.
    PlayHaptic(engine::platform::HapticsType::HeavyImpact);
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world || !world->IsAlive(enemy.Entity)) {
        return; // its entity comes one frame after it starts
    }
    // Unlike the event from OnCollisionEnter, this one sits on the enemy's own entity and carries
    // the other side's collider.
    CollisionEvent& hit = world->Get<CollisionEvent>(enemy.Entity);
    hit.Collider = collision.Collider;
    hit.CollisionPosition = collision.Contacts.front().Point;
    hit.CollisionNormal = glm::vec3(0.0f);
    hit.EventType = TriggerEventType::Enter;
    hit.ImpactForce = 0.0f; // the knock sounds and shakes through the contact's own event
}

void OnCollision::BoxContact(const engine::scene::Collision& collision, float force) {
    engine::scene::Object& self = GetObject();
    // Objects with neither Enemy nor Bomb all arrive here, so the Box test is what turns away
    // plain throwable objects.
    if (!self.GetComponent<Box>() || self.GetLayer() == GunLayers::Held || !StrongEnough(force)) {
        return;
    }
    auto* fracture = self.GetComponent<engine::physics::Fracture>();
    if (!fracture) {
        // The flag belongs to the component, so each such box is reported once however often it is
        // knocked.
        if (!_toldNoFracture) {
            engine::Log::Write("Box on '" + self.Path() + "' has no Fracture to break with; it stays whole");
            _toldNoFracture = true;
        }
        return; // a box that cannot break drops nothing either
    }
    const glm::vec3 point = collision.Contacts.front().Point;
    fracture->Break();
    // The sound is optional: without runtime data or an audio player the box still breaks and may
    // still drop a coin.
    if (const RuntimeData* runtime = Service<RuntimeData>::Get()) {
        if (AudioPlayer* audio = runtime->AudioPlayer.Get()) {
            audio->PlayBoxBreak();
        }
    }
    if (engine::Random::Range(0, 2) == 0) {
        if (ObjectPoolController* pools = ObjectPoolController::Instance()) {
            static const std::string coin = "coin";
            // The glm quaternion constructor takes w first, so this is the identity and the coin
            // appears unrotated at the contact point.
            pools->SpawnFromPool(coin, point, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}
