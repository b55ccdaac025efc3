#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/scene/Reflect.h"
#include "game/player/RandomIntUnit.h"

#include <vector>

/// On an animator state: each time the state is entered, rolls every enabled unit's integer
/// parameter anew (which of several idles or attacks plays).
class RandomInts : public engine::anim::StateMachineBehaviour {
public:
    std::vector<RandomIntUnit> RandomUnits;

    void OnStateEnter(engine::anim::Animator& animator, const engine::anim::AnimatorStateInfo& state,
                      int layerIndex) override;

    static void Reflect(engine::scene::TypeBuilder<RandomInts>& type);
};
