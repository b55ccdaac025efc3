#include "game/gravitygun/OnCollision.h"

#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Collision.h"
#include "game/core/Service.h"
#include "game/core/components/CollisionEvent.h"

#include <glm/geometric.hpp>

#include <cmath>

ENGINE_REFLECT(OnCollision);

void OnCollision::Reflect(engine::scene::TypeBuilder<OnCollision>& type) {
    type.Field("ForceThreshold", &OnCollision::ForceThreshold);
}

float OnCollision::ImpactForce(const engine::scene::Collision& collision) {
    const engine::physics::Rigidbody* body = collision.Rigidbody.Get();
    const float mass = body ? body->GetMass() : 1.0f;
    const float speed = glm::length(collision.RelativeVelocity);
    const float force = 0.5f * mass * speed * speed;
    return std::isfinite(force) ? force : 0.0f;
}

void OnCollision::OnCollisionEnter(const engine::scene::Collision& collision) {
    if (_time > engine::Time::GameTime() || collision.Contacts.empty()) {
        return;
    }
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        return;
    }
    CollisionEvent& event = world->Get<CollisionEvent>(world->NewEntity());
    event.CollisionPosition = collision.Contacts.front().Point;
    event.CollisionNormal = collision.Contacts.front().Normal;
    event.EventType = TriggerEventType::Enter;
    event.ImpactForce = ImpactForce(collision);
}
