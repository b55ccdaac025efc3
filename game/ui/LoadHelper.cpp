/*
 * Keeps the first copy's object across scene loads and destroys later ones, going by the shared
 * StageTool::HasLoadHelper flag.
 */
#include "game/ui/LoadHelper.h"

#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/ui/StageTool.h"

ENGINE_REFLECT(LoadHelper);

void LoadHelper::Awake() {
    auto& scenes = GetObject().GetManager();
    if (StageTool::HasLoadHelper) {
        scenes.Destroy(GetObject());
        return;
    }
    StageTool::HasLoadHelper = true;
    scenes.KeepAlive(GetObject());
}
