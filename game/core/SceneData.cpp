/*
 * Registers the level's references under the names used in scene data. SceneData.h only
 * forward-declares Camera, Boss and Player, so their headers are included here.
 */
#include "game/core/SceneData.h"

#include "engine/render/Camera.h"
#include "game/enemies/Boss.h"
#include "game/player/Player.h"

ENGINE_REFLECT(SceneData);

void SceneData::Reflect(engine::scene::TypeBuilder<SceneData>& type) {
    type.Field("Camera", &SceneData::Camera)
        .Field("Player", &SceneData::Player)
        .Field("Boss", &SceneData::Boss)
        .Field("Bosses", &SceneData::Bosses)
        .Field("LockDoor", &SceneData::LockDoor)
        .Field("AllEnemiesTriggered", &SceneData::AllEnemiesTriggered);
}
