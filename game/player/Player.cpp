/*
 * Links the player's scene object to its ECS entity. Start launches a routine that waits a frame,
 * builds the entity from the body's references and publishes it in the runtime data, where the
 * damage systems look it up. Collisions travel the other way: a bullet contact becomes an event on
 * that same entity. Until the routine has finished, the object exists without a usable entity.
 */
#include "game/player/Player.h"

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/core/components/AnimatorComponent.h"
#include "game/core/components/BoyComponent.h"
#include "game/core/components/CollisionBulletEvent.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/InputComponent.h"
#include "game/core/components/MoveComponent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/RigidbodyComponent.h"
#include "game/core/components/RotateComponent.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/player/Boy.h"

ENGINE_REFLECT(Player);

void Player::Reflect(engine::scene::TypeBuilder<Player>& type) {
    type.Field("Boy", &Player::Boy).Field("GravityPoint", &Player::GravityPoint).Field("Collider", &Player::Collider);
}

void Player::Start() { StartRoutine(CreateEntity()); }

engine::routine::Routine Player::CreateEntity() {
    // Game makes the world in its own start; one frame later it is there whatever the start order.
    co_await engine::routine::NextFrame{};

    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        engine::Log::Write("Player on '" + GetObject().Path() + "' found no running level; it makes no entity");
        co_return;
    }
    ::Boy* body = Boy.Get();
    // A missing body is logged but does not stop the routine: the entity is still made, with its
    // animator, rigidbody and health references left empty.
    if (!body) {
        engine::Log::Write("Player on '" + GetObject().Path() + "' has no Boy; it cannot move, animate or be hurt");
    }
    const StaticData* data = Service<StaticData>::Get();

    Entity = world->NewEntity();
    PlayerComponent& player = world->Get<PlayerComponent>(Entity);
    player.Player = this;
    player.GravityPoint = GravityPoint;
    // Asking for a component adds it when the entity lacks it. This one carries no values here;
    // its presence lets the joystick and input filters match the player.
    world->Get<InputComponent>(Entity);
    AnimatorComponent& animator = world->Get<AnimatorComponent>(Entity);
    RigidbodyComponent& rigidbody = world->Get<RigidbodyComponent>(Entity);
    world->Get<RotateComponent>(Entity);
    HealthComponent& health = world->Get<HealthComponent>(Entity);
    // Without static data the speed is 0, so the player exists but does not walk.
    world->Get<MoveComponent>(Entity).Speed = data ? data->PlayerSpeed : 0.0f;
    world->Get<BoyComponent>(Entity).Boy = body;
    if (body) {
        animator.Animator = body->Animator;
        rigidbody.Rigidbody = body->Rigidbody;
        health.Health = body->Health;
    }

    // Published last, so that whoever finds PlayerEntity here also finds its components in place.
    if (RuntimeData* runtime = Service<RuntimeData>::Get()) {
        runtime->Player = this;
        runtime->PlayerEntity = Entity;
    }
}

// Only objects tagged "Bullet" count; other contacts are ignored.
void Player::OnCollisionEnter(const engine::scene::Collision& collision) {
    engine::scene::Object* other = collision.GameObject.Get();
    if (!other || other->Tag != "Bullet") {
        return;
    }
    // A bullet is used up by the hit, whether or not the level can count it yet.
    other->SetActive(false);
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    // A bullet can arrive before CreateEntity has run or after the entity is gone, and then there
    // is nothing to attach the event to.
    if (!world || !world->IsAlive(Entity)) {
        return;
    }
    // The first contact point places the effect; a collision reported without contacts falls back
    // to the bullet's own position.
    const glm::vec3 point =
        collision.Contacts.empty() ? other->GetTransform().GetPosition() : collision.Contacts.front().Point;
    world->Get<CollisionBulletEvent>(Entity).Position = point;
}
