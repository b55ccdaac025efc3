/*
 * Once KeyContact accepts the key, flags the optional animator and then switches off the door's
 * own object.
 */
#include "game/level/Door.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/level/KeyContact.h"

ENGINE_REFLECT(Door);

void Door::Reflect(engine::scene::TypeBuilder<Door>& type) { type.Field("Animator", &Door::Animator); }

void Door::OnCollisionEnter(const engine::scene::Collision& collision) {
    engine::scene::Object* key = KeyContact::KeyOf(collision);
    if (!key || !KeyContact::Open(GetTransform().GetPosition(), *key)) {
        return;
    }
    if (engine::anim::Animator* animator = Animator.Get()) {
        animator->SetBool("isOpen", true);
    }
    // The object is deactivated, not destroyed, and an animator on it would be switched off too.
    GetObject().SetActive(false);
}
