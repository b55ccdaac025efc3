#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace engine::physics {
class Rigidbody;
}

/// A character's body parts, switched between animated (off or kinematic) and limp.
class Ragdoll : public engine::scene::Component {
public:
    std::vector<engine::scene::Ref<engine::physics::Rigidbody>> Rigidbodes;

    void KinematicEnable();
    void KinematicDisable();
    /// Activates / deactivates the object of every body part.
    void RagdollEnable();
    void RagdollDisable();

    static void Reflect(engine::scene::TypeBuilder<Ragdoll>& type);

private:
    void SetKinematic(bool kinematic);
    void SetActive(bool active);
};
