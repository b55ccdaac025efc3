#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <vector>

namespace engine::physics {

class Rigidbody;

/// Switches a whole character of body parts (every Rigidbody on this object and below it,
/// inactive ones included) between kinematic, moved by animation, and limp, moved by the
/// simulation. Going limp keeps each part's velocity from its last animated move.
class RagdollRig : public scene::Component {
public:
    /// Every body part, in hierarchy order (this object first, then children depth first).
    std::vector<Rigidbody*> Bodies() const;

    void SetKinematic(bool kinematic);
    void MakeKinematic() { SetKinematic(true); }
    void MakeLimp() { SetKinematic(false); }
    /// True when every part is kinematic (and there is at least one).
    bool IsKinematic() const;

    static void Reflect(scene::TypeBuilder<RagdollRig>& type);
};

} // namespace engine::physics
