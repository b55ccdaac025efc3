/*
 * Sets the animator's "start" flag on the arrival lift when the scene starts; a lift without an
 * animator is left alone.
 */
#include "game/core/Lift.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Transform.h"

ENGINE_REFLECT(Lift);

void Lift::Reflect(engine::scene::TypeBuilder<Lift>& type) {
    type.Field("Animator", &Lift::Animator)
        .Field("Point", &Lift::Point)
        .Field("IsNextLevelLift", &Lift::IsNextLevelLift);
}

void Lift::Start() {
    if (!IsNextLevelLift) {
        return;
    }
    if (engine::anim::Animator* animator = Animator.Get()) {
        animator->SetBool("start", true);
    }
}
