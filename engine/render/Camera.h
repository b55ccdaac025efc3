#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

/// A perspective camera looking along its object's forward (+Z) with +Y up. The frame is drawn
/// from the main camera (Camera::Main). The background is a vertical gradient from SkyHorizon at
/// the horizon to SkyTop overhead, or a flat ClearColor when SkyGradient is off; fog fades
/// surfaces to the horizon colour between FogStart and FogEnd metres (off unless FogEnd is beyond
/// FogStart).
class Camera : public scene::Component {
public:
    float FieldOfView = 60.0f; // vertical, degrees [1, 179]
    float Near = 0.3f;         // metres, > 0
    float Far = 1000.0f;       // metres, > Near
    glm::vec4 ClearColor{0.19f, 0.3f, 0.47f, 1.0f};
    bool SkyGradient = true;
    glm::vec4 SkyTop{0.36f, 0.6f, 0.9f, 1.0f};
    glm::vec4 SkyHorizon{0.85f, 0.91f, 0.96f, 1.0f};
    float FogStart = 0.0f;
    float FogEnd = 0.0f;

    struct Ray {
        glm::vec3 Origin;
        glm::vec3 Direction; // unit length
    };

    /// World to view space (the camera at the origin looking down -Z, as OpenGL expects).
    glm::mat4 ViewMatrix() const;
    /// View to clip space for a width / height ratio; bad settings are clamped into range.
    glm::mat4 ProjectionMatrix(float aspect) const;
    /// A world point in screen pixels (origin at the bottom left of Screen) with its distance in
    /// front of the camera in z (negative: behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The ray from the camera through a screen pixel (origin bottom left).
    Ray ScreenPointToRay(const glm::vec2& pixel) const;

    /// The main camera of the running engine: the first active one tagged "MainCamera", else the
    /// first active camera; null when there is none (or no engine runs).
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<Camera>& type);

private:
    bool _registered = false;
};

} // namespace engine::render
