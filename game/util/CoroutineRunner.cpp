/*
 * Creates the routine host on demand and remembers it in a Ref, so a runner that is gone is
 * replaced at the next call made while an engine runs.
 */
#include "game/util/CoroutineRunner.h"

#include "engine/platform/Engine.h"

ENGINE_REFLECT(CoroutineRunner);

CoroutineRunner* CoroutineRunner::Instance() {
    engine::Engine* running = engine::Engine::Current();
    if (!running) {
        return nullptr;
    }
    if (!mInstance) {
        engine::scene::SceneManager& scenes = running->Scenes();
        engine::scene::Object& object = scenes.CreateObject("[CoroutineRunner]");
        mInstance = &object.AddComponent<CoroutineRunner>();
        scenes.KeepAlive(object);
    }
    return mInstance.Get();
}
