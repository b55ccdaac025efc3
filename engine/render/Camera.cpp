/*
 * Turns a camera's transform and lens settings into the matrices and conversions that drawing and
 * picking need. World points pass through the view matrix, then the projection, then the divide by
 * w to reach pixels; the ray query runs the same chain backwards. Both conversions take aspect and
 * size from Screen, so they agree with each other only while its size is unchanged. Enabling and
 * disabling keep the camera's entry in the current RenderModule.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/scene/Object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine::render {

ENGINE_REFLECT(Camera);

void Camera::Reflect(scene::TypeBuilder<Camera>& type) {
    type.Field("FieldOfView", &Camera::FieldOfView)
        .Field("Near", &Camera::Near)
        .Field("Far", &Camera::Far)
        .Field("ClearColor", &Camera::ClearColor)
        .Field("SkyGradient", &Camera::SkyGradient)
        .Field("SkyTop", &Camera::SkyTop)
        .Field("SkyHorizon", &Camera::SkyHorizon)
        .Field("FogStart", &Camera::FogStart)
        .Field("FogEnd", &Camera::FogEnd);
}

// Inverts the transform by moving the world by minus the position, then turning it by the
// conjugate rotation. The conjugate is the inverse only for a unit quaternion.
glm::mat4 Camera::ViewMatrix() const {
    const scene::Transform& t = GetTransform();
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.GetRotation()));
    const glm::mat4 world = rotation * glm::translate(glm::mat4(1.0f), -t.GetPosition());
    // Our forward is +Z, OpenGL's view looks down -Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * world;
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    const float fov = std::clamp(FieldOfView, 1.0f, 179.0f);
    const float nearPlane = Near > 1e-4f ? Near : 1e-4f;
    // Keeps the depth range from collapsing: Near 0.3 with Far 0.1 gives a far plane of about
    // 0.3013.
    const float farPlane = Far > nearPlane * 1.001f ? Far : nearPlane * 1.001f + 1e-3f;
    return glm::perspective(glm::radians(fov), aspect > 1e-6f ? aspect : 1.0f, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(Screen::Aspect()) * view;
    const float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::Width()),
            (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::Height()), -view.z};
}

Camera::Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
    const glm::vec2 ndc(pixel.x / static_cast<float>(Screen::Width()) * 2.0f - 1.0f,
                        pixel.y / static_cast<float>(Screen::Height()) * 2.0f - 1.0f);
    const glm::mat4 inverse = glm::inverse(ProjectionMatrix(Screen::Aspect()) * ViewMatrix());
    // Unprojects the pixel at both ends of clip depth, so Origin lies on the near plane rather
    // than at the camera's position.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

Camera* Camera::Main() {
    RenderModule* module = RenderModule::Current();
    return module ? module->MainCamera() : nullptr;
}

void Camera::OnEnable() {
    if (RenderModule* module = RenderModule::Current(); module && !_registered) {
        module->Register(*this);
        _registered = true;
    }
}

void Camera::OnDisable() {
    if (RenderModule* module = RenderModule::Current(); module && _registered) {
        module->Unregister(*this);
    }
    // Cleared even when no module is left, so a later OnEnable can register again.
    _registered = false;
}

} // namespace engine::render
