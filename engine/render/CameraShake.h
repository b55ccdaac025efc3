#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <glm/vec3.hpp>

namespace engine::render {

/// Shakes the picture of the camera on its object: the view is drawn from a little off the
/// camera's place while the transform stays put (so aiming, rays and followers are not shaken).
/// Each Shake raises a trauma of 0 to 1 to at least its strength (knocks in a row do not pile up);
/// the trauma dies away at Decay per second and the offset is Amplitude times it. The motion is a
/// sum of sines (the same in every run).
class CameraShake : public scene::Component {
public:
    /// Offset at full trauma, metres. [Limit: >= 0]
    float Amplitude = 0.12f;
    /// How fast the offset wanders, Hz. [Limit: > 0]
    float Frequency = 14.0f;
    /// Trauma lost per second. [Limit: > 0]
    float Decay = 2.2f;

    /// Raises the trauma to `strength` (0 to 1; more is taken as 1) unless it is higher already.
    void Shake(float strength);
    float GetTrauma() const { return _trauma; }
    void SetTrauma(float trauma);
    /// The offset of the view this frame, world space.
    glm::vec3 Offset() const;

    void LateUpdate() override;

    static void Reflect(scene::TypeBuilder<CameraShake>& type);

private:
    float _trauma = 0.0f;
    float _time = 0.0f;
};

} // namespace engine::render
