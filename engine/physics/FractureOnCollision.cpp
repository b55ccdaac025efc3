/*
 * Turns the start of a collision into a momentum figure and calls Break when that reaches the
 * threshold.
 */
#include "engine/physics/FractureOnCollision.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Collision.h"

#include <glm/geometric.hpp>

namespace engine::physics {

ENGINE_REFLECT(FractureOnCollision);

void FractureOnCollision::Reflect(scene::TypeBuilder<FractureOnCollision>& type) {
    type.Base<Fracture>().Field("ForceThreshold", &FractureOnCollision::ForceThreshold);
}

void FractureOnCollision::OnCollisionEnter(const scene::Collision& collision) {
    if (IsBroken() || !IsEnabled()) {
        return;
    }
    const Rigidbody* other = collision.Rigidbody.Get();
    const float mass = other ? other->GetMass() : 1.0f;
    // Stored even when too weak to break; 4 m/s against 3 kg gives 12, which passes the default
    // threshold of 10.
    _lastImpact = glm::length(collision.RelativeVelocity) * mass;
    if (_lastImpact >= ForceThreshold) {
        Break();
    }
}

} // namespace engine::physics
