#include "game/player/MoveSystem.h"

#include "engine/physics/Rigidbody.h"

namespace {
// The body always sinks at this rate, so it stays on the ground without gravity's build-up.
constexpr float kFallSpeed = -2.0f;
} // namespace

void MoveSystem::Run() {
    for (engine::ecs::Entity e : _filter) {
        engine::physics::Rigidbody* body = _filter.Get<RigidbodyComponent>(e).Rigidbody.Get();
        if (!body) {
            continue;
        }
        const float speed = _filter.Get<MoveComponent>(e).Speed;
        const glm::vec3& direction = _filter.Get<DirectionComponent>(e).Direction;
        body->SetVelocity(glm::vec3(speed * direction.x, kFallSpeed, speed * direction.z));
    }
}
