/*
 * Keeps a decaying trauma value and a running clock, and derives a world-space view offset from
 * them on request. Offset changes no state, so repeated calls between updates agree while the
 * settings and rotation stay the same.
 */
#include "engine/render/CameraShake.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

ENGINE_REFLECT(CameraShake);

void CameraShake::Reflect(scene::TypeBuilder<CameraShake>& type) {
    type.Field("Amplitude", &CameraShake::Amplitude)
        .Field("Frequency", &CameraShake::Frequency)
        .Field("Decay", &CameraShake::Decay)
        .Property("Trauma", &CameraShake::GetTrauma, &CameraShake::SetTrauma);
}

void CameraShake::Shake(float strength) {
    if (std::isfinite(strength) && strength > 0.0f) {
        // Takes the larger value, not the sum: 0.3 arriving at trauma 0.5 leaves 0.5.
        _trauma = std::max(_trauma, std::min(1.0f, strength));
    }
}

void CameraShake::SetTrauma(float trauma) {
    _trauma = std::isfinite(trauma) ? std::clamp(trauma, 0.0f, 1.0f) : _trauma;
}

glm::vec3 CameraShake::Offset() const {
    if (_trauma <= 0.0f) {
        return glm::vec3(0.0f);
    }
    // Sines of unrelated frequencies per axis wander without repeating visibly.
    const float t = _time * 6.2831853f * std::max(Frequency, 0.01f);
    const glm::vec3 wander(std::sin(t) + 0.5f * std::sin(2.31f * t + 1.3f), std::sin(1.13f * t + 2.1f) + 0.5f * std::sin(2.73f * t),
                           0.6f * std::sin(0.87f * t + 0.4f));
    // The x and y sums peak at 1.5 at most, so the division keeps each within Amplitude times
    // trauma.
    const glm::vec3 local = wander * (std::max(Amplitude, 0.0f) * _trauma / 1.5f);
    return GetTransform().GetRotation() * local; // across the view, mostly
}

void CameraShake::LateUpdate() {
    const float delta = Time::DeltaTime();
    _time += delta;
    // At Decay 2.2, full trauma is gone after about 0.45 s; a negative Decay counts as zero, so
    // trauma cannot grow here.
    _trauma = std::max(0.0f, _trauma - std::max(Decay, 0.0f) * delta);
}

} // namespace engine::render
