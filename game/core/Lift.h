#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

namespace engine::anim {
class Animator;
}
namespace engine::scene {
class Transform;
}

/// A lift of the level: the one the player arrives on (IsNextLevelLift) plays its "start" clip as
/// the level begins; the one at the win zone takes the player away with its "end" clip, which
/// LiftToNextLeveltSystem sets once the player stands on Point.
class Lift : public engine::scene::Component {
public:
    engine::scene::Ref<engine::anim::Animator> Animator;
    /// Where the player stands on the platform; the player rides on it once the level is won.
    engine::scene::Ref<engine::scene::Transform> Point;
    bool IsNextLevelLift = false;

    void Start() override;
    static void Reflect(engine::scene::TypeBuilder<Lift>& type);
};
