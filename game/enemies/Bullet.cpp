/*
 * Holds a flying bullet to one speed and puts it away at its second collision. Update fetches the
 * speed from StaticData first and from then on rescales the body's velocity; OnCollisionEnter
 * clears its count as it deactivates the object, so the next flight starts again from 0.
 */
#include "game/enemies/Bullet.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"

#include <glm/geometric.hpp>

ENGINE_REFLECT(Bullet);

void Bullet::Reflect(engine::scene::TypeBuilder<Bullet>& type) {
    type.Field("Rigidbody", &Bullet::Rigidbody).Field("Damage", &Bullet::Damage);
}

void Bullet::Update() {
    // A speed of 0 means it is not known yet: this call only fetches it, and correction begins
    // with the next Update.
    if (_speed == 0.0f) {
        if (const StaticData* data = Service<StaticData>::Get()) {
            _speed = data->BulletSpeed;
        }
        return;
    }
    engine::physics::Rigidbody* body = Rigidbody.Get();
    if (!body) {
        return;
    }
    // A bullet brought to a stop has no direction left to keep its speed along.
    const glm::vec3 velocity = body->GetVelocity();
    const float length = glm::length(velocity);
    // Also keeps the division away from 0. A velocity of (3, 0, 4) has length 5, so at speed 10 it
    // becomes (6, 0, 8).
    if (length > 1e-4f) {
        body->SetVelocity(velocity / length * _speed);
    }
}

void Bullet::OnCollisionEnter(const engine::scene::Collision&) {
    ++_collisionCount;
    if (_collisionCount >= 2) {
        _collisionCount = 0;
        GetObject().SetActive(false);
    }
}
