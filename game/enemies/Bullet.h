#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "game/level/IPooledObject.h"

#include <cstdint>

namespace engine::physics {
class Rigidbody;
}

/// An enemy's bullet, handed out by the "bullet" pool. It keeps the speed it was fired at
/// (StaticData.BulletSpeed) whatever bounces and friction do, bounces off the first thing it
/// touches and is put away at the second. Taking it from the pool changes nothing: one taken
/// while still in flight after a bounce goes at its next contact.
class Bullet : public engine::scene::Component, public IPooledObject {
public:
    engine::scene::Ref<engine::physics::Rigidbody> Rigidbody;
    float Damage = 0.0f; // not read: every hit costs the player one point

    void OnObjectSpawn() override {}
    void SetPool(PoolQueue&) override {}

    void Update() override;
    void OnCollisionEnter(const engine::scene::Collision& collision) override;

    float Speed() const { return _speed; }
    int32_t CollisionCount() const { return _collisionCount; }

    static void Reflect(engine::scene::TypeBuilder<Bullet>& type);

private:
    float _speed = 0.0f;
    int32_t _collisionCount = 0;
};
