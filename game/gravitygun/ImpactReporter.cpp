/*
 * Turns a physics contact of a thrown object into a CollisionEvent that the ECS systems can read.
 * OnCollisionEnter drops contacts by layer and by speed, then describes the impact by the first
 * contact point alone.
 */
#include "game/gravitygun/ImpactReporter.h"

#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "game/core/Service.h"
#include "game/core/components/CollisionEvent.h"
#include "game/gravitygun/GunLayers.h"

#include <glm/geometric.hpp>

#include <cmath>

ENGINE_REFLECT(ImpactReporter);

void ImpactReporter::Reflect(engine::scene::TypeBuilder<ImpactReporter>& type) {
    type.Field("MinSpeed", &ImpactReporter::MinSpeed);
}

void ImpactReporter::OnCollisionEnter(const engine::scene::Collision& collision) {
    if (collision.Contacts.empty() || GetObject().GetLayer() != GunLayers::Released) {
        return;
    }
    const engine::scene::ContactPoint& contact = collision.Contacts.front();
    // Only motion along the normal counts: 10 m/s at 60 degrees to it gives 5, and a pure slide
    // gives 0. The absolute value makes the normal's direction irrelevant.
    const float speed = std::abs(glm::dot(collision.RelativeVelocity, contact.Normal));
    // Written as a negated comparison so that a NaN speed is dropped too.
    if (!(speed >= MinSpeed)) {
        return;
    }
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        return; // a scene without a Game: nothing would play it
    }
    CollisionEvent& event = world->Get<CollisionEvent>(world->NewEntity());
    event.Collider = GetObject().GetComponent<engine::physics::Collider>();
    event.CollisionPosition = contact.Point;
    event.CollisionNormal = contact.Normal;
    event.Speed = speed;
}
