#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace engine::render {

/// A camera placement the main camera can take: while it is the live one (the highest Priority
/// among active virtual cameras; on a tie the one activated last), the main camera copies its
/// pose every frame. With Follow set it sits at the followed transform's position plus
/// FollowOffset (world axes), otherwise where its own object is; with LookAt set it turns to face
/// that transform, otherwise it keeps its own rotation. Its own transform is moved to the pose it
/// computes.
class VirtualCamera : public scene::Component {
public:
    int Priority = 10;
    scene::Ref<scene::Transform> Follow;
    glm::vec3 FollowOffset{0.0f};
    scene::Ref<scene::Transform> LookAt;
    /// Vertical field of view in degrees while live; 0 leaves the camera's own.
    float FieldOfView = 0.0f;
    /// Seconds for the follow position to close about two thirds of the gap; 0 follows rigidly.
    float Damping = 0.0f;
    /// Seconds to blend from the previous camera pose when this one becomes live; 0 cuts.
    float BlendTime = 0.0f;

    struct Pose {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float FieldOfView = 0.0f; // 0: the camera's own
    };
    /// The pose for this frame; advances the follow damping by `delta` seconds and moves this
    /// object's transform there.
    Pose Evaluate(float delta);

    /// Grows each time a virtual camera becomes active; the tie-breaker between equal priorities.
    uint64_t ActivationStamp() const { return _stamp; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<VirtualCamera>& type);

private:
    uint64_t _stamp = 0;
    bool _registered = false;
    bool _smoothed = false;
    glm::vec3 _smoothPosition{0.0f};
};

} // namespace engine::render
