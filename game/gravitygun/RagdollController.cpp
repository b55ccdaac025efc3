/*
 * Gathers the body parts under a root and switches them between animated and limp. Fill builds the
 * pair list that the other methods walk, Start replaces the recorded poses with the current ones,
 * and Restore writes them back. The poses are local, so a restored part returns to its place
 * relative to its parent, wherever the character now stands.
 */
#include "game/gravitygun/RagdollController.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

ENGINE_REFLECT(RagdollController);

void RagdollController::Reflect(engine::scene::TypeBuilder<RagdollController>& type) {
    using R = RagdollController;
    type.Field("Root", &R::Root)
        .Field("ColliderRigidbodyPairs", &R::ColliderRigidbodyPairs)
        .Method("Fill", &R::Fill)
        .Method("DoRagdoll", &R::DoRagdoll)
        .Method("Restore", &R::Restore);
}

namespace {

// Walks depth first, a parent before its children. A transform without a Rigidbody adds no pair,
// but its children are still visited.
void Collect(engine::scene::Transform& at, std::vector<ColliderRigidbodyPair>& pairs) {
    engine::scene::Object& object = at.GetObject();
    if (auto* body = object.GetComponent<engine::physics::Rigidbody>()) {
        // The reference must not outlive this block: the recursion below can grow the vector and
        // leave it dangling.
        ColliderRigidbodyPair& pair = pairs.emplace_back();
        pair.Collider = object.GetComponent<engine::physics::Collider>();
        pair.Rigidbody = body;
        pair.StartPosition = at.LocalPosition;
        pair.StartRotation = at.LocalRotation;
    }
    for (engine::scene::Transform* child : at.Children()) {
        Collect(*child, pairs);
    }
}

} // namespace

// A pair without a collider keeps the pose recorded by Fill; Restore does not move such a part.
void RagdollController::Start() {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        if (const engine::physics::Collider* collider = pair.Collider.Get()) {
            pair.StartPosition = collider->GetTransform().LocalPosition;
            pair.StartRotation = collider->GetTransform().LocalRotation;
        }
    }
}

void RagdollController::Fill() {
    engine::scene::Transform* root = Root.Get();
    if (!root) {
        engine::Log::Write("RagdollController on '" + GetObject().Path() + "' has no Root to gather parts from");
        return;
    }
    // Clearing first keeps a repeated Fill from listing parts twice. With no Root the old list is
    // left as it was.
    ColliderRigidbodyPairs.clear();
    Collect(*root, ColliderRigidbodyPairs);
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        // Collect adds a pair only after finding its body, so no null check is needed here, unlike
        // in the methods that may run on a list filled earlier.
        engine::physics::Rigidbody& body = *pair.Rigidbody.Get();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        if (engine::physics::Collider* collider = pair.Collider.Get()) {
            collider->SetIsTrigger(true);
        }
    }
}

void RagdollController::DoRagdoll() {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        if (engine::physics::Collider* collider = pair.Collider.Get()) {
            collider->SetIsTrigger(false);
        }
        if (engine::physics::Rigidbody* body = pair.Rigidbody.Get()) {
            body->SetUseGravity(true);
            body->SetIsKinematic(false);
        }
    }
}

void RagdollController::Restore() {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        // The body turns kinematic before its pose is written, so gravity and forces no longer
        // drive the part away from it.
        if (engine::physics::Rigidbody* body = pair.Rigidbody.Get()) {
            body->SetUseGravity(false);
            body->SetIsKinematic(true);
        }
        if (engine::physics::Collider* collider = pair.Collider.Get()) {
            collider->SetIsTrigger(true);
            collider->GetTransform().LocalPosition = pair.StartPosition;
            collider->GetTransform().LocalRotation = pair.StartRotation;
        }
    }
}

// Touches only the trigger flag; gravity and the kinematic state stay as DoRagdoll or Restore left
// them.
void RagdollController::MakeTrigger(bool state) {
    for (ColliderRigidbodyPair& pair : ColliderRigidbodyPairs) {
        if (engine::physics::Collider* collider = pair.Collider.Get()) {
            collider->SetIsTrigger(state);
        }
    }
}
