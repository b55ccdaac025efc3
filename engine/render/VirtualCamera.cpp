/*
 * Computes a camera pose from the component's own transform and its optional follow and look-at
 * targets, then writes it back to that transform. Position is settled before rotation, because the
 * aim is taken from the damped position.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/render/RenderModule.h"
#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine::render {
namespace {
uint64_t NextStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}
} // namespace

ENGINE_REFLECT(VirtualCamera);

void VirtualCamera::Reflect(scene::TypeBuilder<VirtualCamera>& type) {
    type.Field("Priority", &VirtualCamera::Priority)
        .Field("Follow", &VirtualCamera::Follow)
        .Field("FollowOffset", &VirtualCamera::FollowOffset)
        .Field("LookAt", &VirtualCamera::LookAt)
        .Field("FieldOfView", &VirtualCamera::FieldOfView)
        .Field("Damping", &VirtualCamera::Damping)
        .Field("BlendTime", &VirtualCamera::BlendTime);
}

VirtualCamera::Pose VirtualCamera::Evaluate(float delta) {
    scene::Transform& own = GetTransform();
    Pose pose;
    pose.Position = own.GetPosition();
    pose.Rotation = own.GetRotation();
    pose.FieldOfView = FieldOfView;
    if (scene::Transform* follow = Follow.Get()) {
        const glm::vec3 target = follow->GetPosition() + FollowOffset;
        // With delta 0 a camera that is already damping enters neither branch and holds its last
        // position.
        if (Damping > 0.0f && _smoothed && delta > 0.0f) {
            // Exponential decay, so a still target is approached alike at any frame rate: Damping
            // 0.5 and delta 0.5 close 1 - e^-1, about 0.63 of the gap.
            _smoothPosition += (target - _smoothPosition) * (1.0f - std::exp(-delta / Damping));
        } else if (Damping <= 0.0f || !_smoothed) {
            _smoothPosition = target;
        }
        _smoothed = true;
        pose.Position = _smoothPosition;
    }
    if (scene::Transform* look = LookAt.Get()) {
        const glm::vec3 direction = look->GetPosition() - pose.Position;
        // Almost on top of the target there is no direction to normalise, so the rotation stays as
        // it was.
        if (glm::length(direction) > 1e-5f) {
            const glm::vec3 forward = glm::normalize(direction);
            // Straight up or down has no heading of its own: keep the current one as "up".
            const glm::vec3 up =
                std::abs(forward.y) > 0.9999f ? pose.Rotation * glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            pose.Rotation = glm::quatLookAtLH(forward, up);
        }
    }
    own.SetPosition(pose.Position);
    own.SetRotation(pose.Rotation);
    return pose;
}

void VirtualCamera::OnEnable() {
    _stamp = NextStamp();
    // Makes the next Evaluate jump to the followed target instead of gliding from a position kept
    // from before.
    _smoothed = false;
    if (RenderModule* module = RenderModule::Current(); module && !_registered) {
        module->Register(*this);
        _registered = true;
    }
}

void VirtualCamera::OnDisable() {
    if (RenderModule* module = RenderModule::Current(); module && _registered) {
        module->Unregister(*this);
    }
    // Cleared even when no module runs, so a later OnEnable can register again.
    _registered = false;
}

} // namespace engine::render
