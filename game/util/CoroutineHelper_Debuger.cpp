/*
 * Formats two counters read anew on each call.
 */
#include "game/util/CoroutineHelper_Debuger.h"

#include "game/util/CoroutineHelper.h"

ENGINE_REFLECT(CoroutineHelper_Debuger);

// Asking also builds the pools, so before any delayed call it shows 0 and 400.
std::string CoroutineHelper_Debuger::Text() const {
    return "Coroutine Count: " + std::to_string(CoroutineHelper::CoroutineCount()) + "\n" +
           "Pool Total Size: " + std::to_string(CoroutineHelper::PoolTotalSize());
}
