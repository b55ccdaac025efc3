#pragma once

#include "engine/anim/AnimatorStateInfo.h"
#include "engine/scene/Handled.h"

namespace engine::anim {

class Animator;

/// Code attached to a state of a controller. Each animator gets its own instance per state,
/// made from the controller's "Behaviours" entry ({"type": "<registered name>", <fields>...}).
/// A behaviour type derives from this, has `static void Reflect(scene::TypeBuilder<T>&)` with its
/// fields, and one ENGINE_REFLECT(T) line in its .cpp, like a component.
///
/// The hooks run after the animator's step in which the state changed (so calls back into the
/// animator are safe): OnStateEnter when a transition into the state starts (or the layer first
/// plays it), OnStateUpdate every step the state plays (also while fading in or out), and
/// OnStateExit when the state stops playing (the fade out of it has ended). A hook that throws is
/// logged and the animator goes on.
class StateMachineBehaviour : public scene::Handled {
public:
    ~StateMachineBehaviour() override = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {
    }
};

} // namespace engine::anim
