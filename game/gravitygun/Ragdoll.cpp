/*
 * Applies one of two independent switches, kinematic state or object activity, to the listed body
 * parts; the public methods only pick the switch and its value.
 */
#include "game/gravitygun/Ragdoll.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

ENGINE_REFLECT(Ragdoll);

void Ragdoll::Reflect(engine::scene::TypeBuilder<Ragdoll>& type) { type.Field("Rigidbodes", &Ragdoll::Rigidbodes); }

void Ragdoll::KinematicEnable() { SetKinematic(true); }
void Ragdoll::KinematicDisable() { SetKinematic(false); }
void Ragdoll::RagdollEnable() { SetActive(true); }
void Ragdoll::RagdollDisable() { SetActive(false); }

void Ragdoll::SetKinematic(bool kinematic) {
    for (const auto& part : Rigidbodes) {
        // An empty reference is skipped, so the remaining parts still switch.
        if (engine::physics::Rigidbody* body = part.Get()) {
            body->SetIsKinematic(kinematic);
        }
    }
}

void Ragdoll::SetActive(bool active) {
    for (const auto& part : Rigidbodes) {
        if (engine::physics::Rigidbody* body = part.Get()) {
            // This switches the part's whole object, not just its body.
            body->GetObject().SetActive(active);
        }
    }
}
