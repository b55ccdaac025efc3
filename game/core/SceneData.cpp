#include "game/core/SceneData.h"

ENGINE_REFLECT(SceneData);

void SceneData::Reflect(engine::scene::TypeBuilder<SceneData>& type) {
    type.Field("LockDoor", &SceneData::LockDoor).Field("AllEnemiesTriggered", &SceneData::AllEnemiesTriggered);
}
