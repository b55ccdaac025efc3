#pragma once

#include "engine/scene/Reflect.h"
#include "game/player/CameraFollow.h"

/// Follows the followed transform along z only (at ZOffset), while it drifts along x and y by its
/// own offsets each frame; eased like CameraFollow.
class EasyCameraFollow : public CameraFollow {
public:
    static void Reflect(engine::scene::TypeBuilder<EasyCameraFollow>& type);

protected:
    glm::vec3 Target(const glm::vec3& own, const glm::vec3& followed) const override;
};
