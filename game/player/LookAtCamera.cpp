/*
 * Copies the rotation of the camera found at Start onto the object every frame. It does not aim at
 * the camera's position, so objects at the screen's edge stay parallel to those in the middle.
 */
#include "game/player/LookAtCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

ENGINE_REFLECT(LookAtCamera);

void LookAtCamera::Reflect(engine::scene::TypeBuilder<LookAtCamera>&) {}

void LookAtCamera::Start() { targetCamera = engine::render::Camera::Main(); }

void LookAtCamera::Update() {
    // With no camera the object keeps its last rotation.
    if (const engine::render::Camera* camera = targetCamera.Get()) {
        GetTransform().SetRotation(camera->GetTransform().GetRotation());
    }
}
