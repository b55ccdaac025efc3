/*
 * Reacts to a collider entering the zone by finding the object that owns it and branching on that
 * object's tag. Outcomes leave as ECS data, a component on the player's entity or a raised event,
 * while secrets and enemies are also deactivated here.
 */
#include "game/core/WinZone.h"

#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/Events.h"
#include "game/core/Lift.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/core/components/ImmolationEvent.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/SecretEvent.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Parent.h"

ENGINE_REFLECT(WinZone);

void WinZone::Reflect(engine::scene::TypeBuilder<WinZone>& type) {
    type.Field("Lift", &WinZone::Lift);
}

void WinZone::OnTriggerEnter(const engine::scene::Collision& collision) {
    // The tags are the other collider's own, as a collider on a child of a body brings its own.
    const engine::physics::Collider* collider = collision.Collider.Get();
    // Falls back to the collision's GameObject when the collider reference is empty; with neither,
    // the contact is ignored.
    engine::scene::Object* other = collider ? &collider->GetObject() : collision.GameObject.Get();
    if (!other) {
        return;
    }
    if (other->Tag == "Player") {
        const RuntimeData* runtime = Service<RuntimeData>::Get();
        engine::ecs::World* world = Service<engine::ecs::World>::Get();
        // The component goes on an existing entity, so it is written only while the player's
        // entity is alive.
        if (runtime && world && world->IsAlive(runtime->PlayerEntity)) {
            world->Get<MoveToLiftComponent>(runtime->PlayerEntity).Lift = Lift;
        }
    }
    if (other->Tag == "Secret") {
        if (SecretEvent* secret = RaiseEvent<SecretEvent>()) {
            secret->Position = other->GetTransform().GetPosition();
        }
        other->SetActive(false);
    }
    if (other->Tag == "Enemy") {
        if (ImmolationEvent* fire = RaiseEvent<ImmolationEvent>()) {
            fire->Position = other->GetTransform().GetPosition();
        }
        // Without a Parent that leads to an enemy, the fire event still goes out but nothing is
        // deactivated.
        const Parent* parent = other->GetComponent<Parent>();
        if (const Enemy* enemy = parent ? parent->Enemy.Get() : nullptr) {
            enemy->GetObject().SetActive(false);
        }
    }
}
