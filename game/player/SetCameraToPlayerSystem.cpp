#include "game/player/SetCameraToPlayerSystem.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/StaticData.h"
#include "game/player/Player.h"

void SetCameraToPlayerSystem::PreInit() {
    // The player entity comes a frame later; the first frame already shows the player framed.
    if (!Scene) {
        return; // a pipeline without a level's references (tools, tests)
    }
    engine::render::Camera* camera = Scene->Camera.Get();
    ::Player* player = Scene->Player.Get();
    if (!camera || !player) {
        engine::Log::Write(std::string("SceneData on '") + Scene->GetObject().Path() + "' has no " +
                           (camera ? "Player" : "Camera") + "; the camera stays where the scene put it");
        return;
    }
    engine::scene::Transform& transform = camera->GetTransform();
    transform.SetPosition(player->GetTransform().GetPosition() + Static->CameraOffset);
    transform.SetRotation(engine::scene::EulerDegreesToQuat(Static->CameraRotation));
}

void SetCameraToPlayerSystem::Run() {
    // After a win the camera stays put and the player rides off to the lift.
    if (!Scene || Runtime->GameState == GameState::Win) {
        return;
    }
    engine::render::Camera* camera = Scene->Camera.Get();
    if (!camera) {
        return;
    }
    for (engine::ecs::Entity e : _filter) {
        if (::Player* player = _filter.Get<PlayerComponent>(e).Player.Get()) {
            // Where the player is drawn, not where the last step left it: the two differ by up to a
            // step, and a camera on the step's pose would shake the whole picture.
            const auto* body = player->GetObject().GetComponent<engine::physics::Rigidbody>();
            const glm::vec3 position = body ? body->GetRenderPosition() : player->GetTransform().GetPosition();
            camera->GetTransform().SetPosition(position + Static->CameraOffset);
        }
    }
}
