/*
 * Frees a key from its waiting state once it is on the held layer. Each update checks the layer
 * and, while the key is held, applies the physics, animator and particle changes. Nothing here
 * undoes them, so a key that is let go stays a free body.
 */
#include "game/level/Key.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "game/gravitygun/GunLayers.h"

ENGINE_REFLECT(Key);

void Key::Reflect(engine::scene::TypeBuilder<Key>& type) {
    type.Field("Rigidbody", &Key::Rigidbody)
        .Field("Animator", &Key::Animator)
        .Field("ParticleSystem", &Key::ParticleSystem);
}

void Key::Update() {
    if (GetObject().GetLayer() != GunLayers::Held) {
        return;
    }
    // Only on a change: setting gravity wakes the body, and a held key is re-checked every frame.
    if (engine::physics::Rigidbody* body = Rigidbody.Get()) {
        if (!body->GetUseGravity()) {
            body->SetUseGravity(true);
        }
        // A kinematic body ignores forces and gravity, so the gravity set above takes effect only
        // with this off.
        body->SetIsKinematic(false);
        if (body->GetConstraints() != engine::physics::RigidbodyConstraints::None) {
            body->SetConstraints(engine::physics::RigidbodyConstraints::None);
        }
    }
    if (engine::anim::Animator* animator = Animator.Get()) {
        animator->SetBool("isTake", true);
    }
    if (engine::render::ParticleSystem* particles = ParticleSystem.Get()) {
        particles->GetObject().SetActive(false);
    }
}
