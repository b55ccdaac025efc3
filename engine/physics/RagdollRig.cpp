/*
 * Gathers the bodies of an object's subtree on each call and sets or tests their kinematic state
 * together, keeping no list of its own.
 */
#include "engine/physics/RagdollRig.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace engine::physics {

ENGINE_REFLECT(RagdollRig);

void RagdollRig::Reflect(scene::TypeBuilder<RagdollRig>& type) {
    type.Method("MakeKinematic", &RagdollRig::MakeKinematic).Method("MakeLimp", &RagdollRig::MakeLimp);
}

namespace {
void Collect(const scene::Object& object, std::vector<Rigidbody*>& bodies) {
    for (Rigidbody* body : object.GetComponents<Rigidbody>()) {
        bodies.push_back(body);
    }
    for (const scene::Transform* child : object.GetTransform().Children()) {
        // A destroyed child is skipped with everything below it.
        if (!child->GetObject().IsDestroyed()) {
            Collect(child->GetObject(), bodies);
        }
    }
}
} // namespace

std::vector<Rigidbody*> RagdollRig::Bodies() const {
    std::vector<Rigidbody*> bodies;
    Collect(GetObject(), bodies);
    return bodies;
}

void RagdollRig::SetKinematic(bool kinematic) {
    for (Rigidbody* body : Bodies()) {
        // A part already in the requested state returns early, so a mixed rig rebuilds only the
        // parts that change.
        body->SetIsKinematic(kinematic);
    }
}

bool RagdollRig::IsKinematic() const {
    const std::vector<Rigidbody*> bodies = Bodies();
    // Without this the loop would find no limp part and report an empty rig as kinematic.
    if (bodies.empty()) {
        return false;
    }
    for (const Rigidbody* body : bodies) {
        if (!body->GetIsKinematic()) {
            return false;
        }
    }
    return true;
}

} // namespace engine::physics
