#include "game/player/RotateToCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "game/player/LookRotation.h"

ENGINE_REFLECT(RotateToCamera);

void RotateToCamera::Reflect(engine::scene::TypeBuilder<RotateToCamera>&) {}

void RotateToCamera::LateUpdate() {
    const engine::render::Camera* camera = engine::render::Camera::Main();
    if (!camera) {
        return;
    }
    // Facing the camera is looking along its backward axis, with the camera's up.
    const glm::quat rotation = camera->GetTransform().GetRotation();
    GetTransform().SetRotation(LookRotation(rotation * glm::vec3(0.0f, 0.0f, -1.0f), rotation * glm::vec3(0.0f, 1.0f, 0.0f)));
}
