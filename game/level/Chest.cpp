/*
 * Opens on contact with a key and pays out in a separate step. The collision only sets the
 * animator's flag; SpawnMoney is reflected by name and raises the burst when called.
 */
#include "game/level/Chest.h"

#include "engine/anim/Animator.h"
#include "engine/ecs/World.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/Service.h"
#include "game/core/components/OpenChestEvent.h"
#include "game/core/components/TimeComponent.h"
#include "game/level/KeyContact.h"

ENGINE_REFLECT(Chest);

void Chest::Reflect(engine::scene::TypeBuilder<Chest>& type) {
    type.Field("Animator", &Chest::Animator).Method("SpawnMoney", &Chest::SpawnMoney);
}

void Chest::OnCollisionEnter(const engine::scene::Collision& collision) {
    engine::scene::Object* key = KeyContact::KeyOf(collision);
    // The null test must come first because the key is dereferenced for Open.
    if (!key || !KeyContact::Open(GetTransform().GetPosition(), *key)) {
        return;
    }
    if (engine::anim::Animator* animator = Animator.Get()) {
        animator->SetBool("isOpen", true);
    }
}

void Chest::SpawnMoney() {
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        return;
    }
    // Both components go on one new entity, so each call starts a burst with its own clock.
    const engine::ecs::Entity burst = world->NewEntity();
    world->Get<OpenChestEvent>(burst) = OpenChestEvent{GetTransform().GetPosition(), 0};
    world->Get<TimeComponent>(burst).Time = 0.0f;
}
