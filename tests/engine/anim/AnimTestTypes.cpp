/*
 * Registers the two helper types whose names test scenes and controllers use.
 */
#include "tests/engine/anim/AnimTestContext.h"

namespace anim_test {
ENGINE_REFLECT(AnimProbe);
ENGINE_REFLECT(AnimStateRecorder);
} // namespace anim_test
