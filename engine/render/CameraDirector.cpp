/*
 * Picks one virtual camera per update and writes its pose to the real camera, blending when the
 * choice changes. The blend's start pose, elapsed time and duration persist between updates, while
 * the target is evaluated afresh each time, so a moving target is followed during the blend.
 */
#include "engine/render/CameraDirector.h"

#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Object.h"

#include <glm/common.hpp>

namespace engine::render {

VirtualCamera* CameraDirector::Live() const {
    return _live.Get();
}

VirtualCamera* CameraDirector::ChooseLive(const std::vector<VirtualCamera*>& cameras) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* candidate : cameras) {
        // Both comparisons are strict, so a tie on priority and stamp keeps the earlier entry in
        // the list.
        if (!best || candidate->Priority > best->Priority ||
            (candidate->Priority == best->Priority &&
             candidate->ActivationStamp() > best->ActivationStamp())) {
            best = candidate;
        }
    }
    return best;
}

VirtualCamera* CameraDirector::Update(const std::vector<VirtualCamera*>& cameras, Camera* camera,
                                      float delta) {
    VirtualCamera* live = ChooseLive(cameras);
    if (live != _live.Get()) {
        // Blend only from a pose a virtual camera put there, and only into one that asks for it.
        if (camera && _hadLive && live && live->BlendTime > 0.0f) {
            // Starts from the camera's present pose, so a change halfway through a blend continues
            // from there without a jump.
            _fromPosition = camera->GetTransform().GetPosition();
            _fromRotation = camera->GetTransform().GetRotation();
            _fromFieldOfView = camera->FieldOfView;
            _blendElapsed = 0.0f;
            _blendDuration = live->BlendTime;
        } else {
            // A zero duration makes IsBlending false, which also cancels a blend still in
            // progress.
            _blendDuration = 0.0f;
        }
        _live = live;
    }
    _hadLive = live != nullptr;
    if (!live) {
        return nullptr;
    }
    const VirtualCamera::Pose pose = live->Evaluate(delta);
    if (!camera) {
        return live;
    }
    glm::vec3 position = pose.Position;
    glm::quat rotation = pose.Rotation;
    // A pose field of view of zero or less means the camera keeps its own.
    float fieldOfView = pose.FieldOfView > 0.0f ? pose.FieldOfView : camera->FieldOfView;
    if (IsBlending()) {
        _blendElapsed += delta;
        const float t = glm::clamp(_blendElapsed / _blendDuration, 0.0f, 1.0f);
        // Smoothstep, with zero slope at both ends: 0.5 s into a 2 s blend, t is 0.25 and eased is
        // about 0.156.
        const float eased = t * t * (3.0f - 2.0f * t);
        position = glm::mix(_fromPosition, position, eased);
        rotation = glm::slerp(_fromRotation, rotation, eased);
        if (pose.FieldOfView > 0.0f) {
            fieldOfView = glm::mix(_fromFieldOfView, pose.FieldOfView, eased);
        }
    }
    camera->GetTransform().SetPosition(position);
    camera->GetTransform().SetRotation(rotation);
    camera->FieldOfView = fieldOfView;
    return live;
}

} // namespace engine::render
