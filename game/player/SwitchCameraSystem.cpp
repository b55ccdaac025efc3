/*
 * Handles camera requests, each an entity carrying one event, by dropping every virtual camera to
 * priority 0 and then raising the requested one to 1.
 */
#include "game/player/SwitchCameraSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/SceneManager.h"

void SwitchCameraSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        const SwitchCameraEvent& request = _filter.Get<SwitchCameraEvent>(e);
        engine::render::VirtualCamera* target = request.TargetCamera.Get();
        engine::Engine* engine = engine::Engine::Current();
        if (!target) {
            engine::Log::Write("SwitchCameraEvent without a TargetCamera; the live camera stays");
        } else if (engine) {
            // Inactive ones too, so that none of them takes over when it is switched on later.
            for (engine::render::VirtualCamera* camera :
                 engine->Scenes().FindObjectsOfType<engine::render::VirtualCamera>(true)) {
                camera->Priority = 0;
            }
            target->Priority = 1;
            // Without a LookAt in the event, the target keeps the one it already has.
            if (request.LookAt) {
                target->LookAt = request.LookAt;
            }
        }
        // Destroyed on every path, even without a target or an engine, so a request isn't handled
        // again next run.
        World->Destroy(e);
    }
}
