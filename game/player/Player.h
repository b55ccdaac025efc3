#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityOwner.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

namespace engine::physics {
class Collider;
}
class Boy;
class GravityPoint;

/// The player character: makes the player entity one frame after the scene starts and reports
/// bullet hits to it.
class Player : public engine::scene::Component, public engine::ecs::EntityOwner {
public:
    engine::ecs::Entity Entity;
    engine::scene::Ref<::Boy> Boy;
    engine::scene::Ref<::GravityPoint> GravityPoint;
    engine::scene::Ref<engine::physics::Collider> Collider; // main collider, off once dead

    engine::ecs::Entity OwnedEntity() const override { return Entity; }
    void Start() override;
    void OnCollisionEnter(const engine::scene::Collision& collision) override;

    static void Reflect(engine::scene::TypeBuilder<Player>& type);

private:
    engine::routine::Routine CreateEntity();
};
