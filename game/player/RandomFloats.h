#pragma once

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/scene/Reflect.h"
#include "game/player/RandomFloatUnit.h"

#include <vector>

/// On an animator state: each time the state is entered, rolls every enabled unit's float
/// parameter anew (idle variations, blend offsets).
class RandomFloats : public engine::anim::StateMachineBehaviour {
public:
    std::vector<RandomFloatUnit> RandomUnits;

    void OnStateEnter(engine::anim::Animator& animator, const engine::anim::AnimatorStateInfo& state,
                      int layerIndex) override;

    static void Reflect(engine::scene::TypeBuilder<RandomFloats>& type);
};
