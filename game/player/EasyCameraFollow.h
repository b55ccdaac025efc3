#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::scene {
class Transform;
}

/// Follows the followed transform along z only (at ZOffset), while it drifts along x and y by its
/// own offsets each frame; eased like CameraFollow.
class EasyCameraFollow : public engine::scene::Component {
public:
    engine::scene::Ref<engine::scene::Transform> Player;
    float XOffset = 0.0f;
    float YOffset = 0.0f;
    float ZOffset = 0.0f;
    float Smooth = 5.0f;

    void Update() override;

    static void Reflect(engine::scene::TypeBuilder<EasyCameraFollow>& type);
};
