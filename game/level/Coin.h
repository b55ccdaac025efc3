#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityOwner.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// A coin lying in the level or handed out by the "coin" pool. It owns an entity (with CoinRef)
/// from its creation until the player touches it.
class Coin : public engine::scene::Component, public engine::ecs::EntityOwner {
public:
    engine::ecs::Entity Entity;

    engine::ecs::Entity OwnedEntity() const override { return Entity; }
    void Awake() override;
    void OnCollisionEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<Coin>& type);
};
