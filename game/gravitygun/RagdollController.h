#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/gravitygun/ColliderRigidbodyPair.h"

#include <vector>

namespace engine::scene {
class Transform;
}

/// Another way to rig a character's ragdoll: the parts stay active and switch between kinematic
/// triggers that follow the animation and solid bodies that fall. Fill gathers the parts under
/// Root (an editor step, reflected so that it can be called from a script); DoRagdoll lets them go
/// limp; Restore stands them up again where they started.
class RagdollController : public engine::scene::Component {
public:
    engine::scene::Ref<engine::scene::Transform> Root;
    std::vector<ColliderRigidbodyPair> ColliderRigidbodyPairs;

    /// Remembers where each part's collider sits now, for Restore.
    void Start() override;

    /// One pair per Rigidbody under Root, inactive ones included, in hierarchy order; each made a
    /// kinematic trigger without gravity.
    void Fill();
    /// Every part solid, falling and moved by the simulation.
    void DoRagdoll();
    /// Every part a kinematic trigger without gravity, back at its start pose.
    void Restore();
    void MakeTrigger(bool state);

    static void Reflect(engine::scene::TypeBuilder<RagdollController>& type);
};
