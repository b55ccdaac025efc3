/*
 * Moves an object part of the way towards a target point each frame. Update reads both positions,
 * asks the virtual Target for the goal and blends towards it, so a subclass changes the goal
 * without touching the easing.
 */
#include "game/player/CameraFollow.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

#include <algorithm>

ENGINE_REFLECT(CameraFollow);

void CameraFollow::Reflect(engine::scene::TypeBuilder<CameraFollow>& type) {
    type.Field("Player", &CameraFollow::Player)
        .Field("XOffset", &CameraFollow::XOffset)
        .Field("YOffset", &CameraFollow::YOffset)
        .Field("ZOffset", &CameraFollow::ZOffset)
        .Field("Smooth", &CameraFollow::Smooth);
}

void CameraFollow::Update() {
    const engine::scene::Transform* followed = Player.Get();
    if (!followed) {
        return;
    }
    engine::scene::Transform& own = GetTransform();
    const glm::vec3 position = own.GetPosition();
    const glm::vec3 target = Target(position, followed->GetPosition());
    // With Smooth 5 and a frame of 0.02 s, t is 0.1 and a gap of 10 shrinks to 9. A 0.25 s frame
    // would give 1.25 and overshoot, hence the clamp.
    const float t = std::clamp(Smooth * engine::Time::DeltaTime(), 0.0f, 1.0f);
    own.SetPosition(position + (target - position) * t);
}

glm::vec3 CameraFollow::Target(const glm::vec3&, const glm::vec3& followed) const {
    return followed + glm::vec3(XOffset, YOffset, ZOffset);
}
