/*
 * On each state entry, walks the reflected unit list and writes a fresh random value into the
 * animator for every unit that isn't disabled.
 */
#include "game/player/RandomFloats.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"

#include <algorithm>

ENGINE_REFLECT(RandomFloats);

void RandomFloats::Reflect(engine::scene::TypeBuilder<RandomFloats>& type) {
    type.Field("RandomUnits", &RandomFloats::RandomUnits);
}

void RandomFloats::OnStateEnter(engine::anim::Animator& animator, const engine::anim::AnimatorStateInfo&, int) {
    for (const RandomFloatUnit& unit : RandomUnits) {
        if (unit.Disable) {
            continue;
        }
        // Bounds written the wrong way round still mean the range between them.
        const float low = std::min(unit.MinFloat, unit.MaxFloat);
        // With MinFloat 1 and MaxFloat 0, low becomes 0 and high 1.
        const float high = std::max(unit.MinFloat, unit.MaxFloat);
        animator.SetFloat(unit.FloatName, engine::Random::Range(low, high));
    }
}
