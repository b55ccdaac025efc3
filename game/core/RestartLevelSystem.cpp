#include "game/core/RestartLevelSystem.h"

#include "engine/platform/Engine.h"

void RestartLevelSystem::Run() {
    for ([[maybe_unused]] engine::ecs::Entity e : _filter) {
        if (engine::Engine* engine = engine::Engine::Current()) {
            engine::scene::SceneManager& scenes = engine->Scenes();
            // By build index; a scene loaded straight from a file (tests) reloads that file.
            const int index = scenes.ActiveSceneIndex();
            if (index >= 0) {
                scenes.LoadScene(index);
            } else {
                scenes.ReloadActiveScene();
            }
        }
    }
}
