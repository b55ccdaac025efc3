/*
 * Gates a haptic preset on StageTool's stored vibration switch before passing it on.
 */
#include "game/ui/PlayHaptic.h"

#include "engine/platform/Haptics.h"
#include "game/ui/StageTool.h"

bool PlayHaptic(engine::platform::HapticsType type) {
    if (!StageTool::IsVibrations()) {
        return false;
    }
    engine::platform::Haptics::Play(type);
    return true;
}
