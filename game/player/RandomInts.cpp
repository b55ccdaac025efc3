/*
 * On state entry, gives each enabled unit's animator parameter a random integer; a disabled unit
 * writes nothing.
 */
#include "game/player/RandomInts.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"

ENGINE_REFLECT(RandomInts);

void RandomInts::Reflect(engine::scene::TypeBuilder<RandomInts>& type) {
    type.Field("RandomUnits", &RandomInts::RandomUnits);
}

void RandomInts::OnStateEnter(engine::anim::Animator& animator, const engine::anim::AnimatorStateInfo&, int) {
    for (const RandomIntUnit& unit : RandomUnits) {
        // With MinInt 0 and MaxInt 3 the roll is 0, 1 or 2.
        if (!unit.Disable) {
            // MaxInt is excluded; an empty range gives MinInt.
            animator.SetInteger(unit.FloatName, engine::Random::Range(unit.MinInt, unit.MaxInt));
        }
    }
}
