#include "game/player/EasyCameraFollow.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

#include <algorithm>

ENGINE_REFLECT(EasyCameraFollow);

void EasyCameraFollow::Reflect(engine::scene::TypeBuilder<EasyCameraFollow>& type) {
    type.Field("Player", &EasyCameraFollow::Player)
        .Field("XOffset", &EasyCameraFollow::XOffset)
        .Field("YOffset", &EasyCameraFollow::YOffset)
        .Field("ZOffset", &EasyCameraFollow::ZOffset)
        .Field("Smooth", &EasyCameraFollow::Smooth);
}

void EasyCameraFollow::Update() {
    const engine::scene::Transform* followed = Player.Get();
    if (!followed) {
        return;
    }
    engine::scene::Transform& own = GetTransform();
    const glm::vec3 position = own.GetPosition();
    const glm::vec3 target(position.x + XOffset, position.y + YOffset, followed->GetPosition().z + ZOffset);
    const float t = std::clamp(Smooth * engine::Time::DeltaTime(), 0.0f, 1.0f);
    own.SetPosition(position + (target - position) * t);
}
