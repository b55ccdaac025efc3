#pragma once

#include "engine/scene/Ref.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine::render {

class Camera;
class VirtualCamera;

/// Puts the main camera where the live virtual camera wants it, once per frame after late
/// updates. When the live one changes and the new one has a BlendTime, the camera eases from the
/// pose it had to the new one over that time.
class CameraDirector {
public:
    /// The highest-priority active camera of `cameras`; on equal priorities the one activated
    /// last. Null when the list is empty.
    static VirtualCamera* ChooseLive(const std::vector<VirtualCamera*>& cameras);

    /// Poses `camera` (may be null: only the choice is made). Returns the live virtual camera.
    VirtualCamera* Update(const std::vector<VirtualCamera*>& cameras, Camera* camera, float delta);

    VirtualCamera* Live() const;
    bool IsBlending() const { return _blendDuration > 0.0f && _blendElapsed < _blendDuration; }

private:
    scene::Ref<VirtualCamera> _live;
    bool _hadLive = false;
    glm::vec3 _fromPosition{0.0f};
    glm::quat _fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _fromFieldOfView = 60.0f;
    float _blendElapsed = 0.0f;
    float _blendDuration = 0.0f;
};

} // namespace engine::render
