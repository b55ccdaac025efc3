/*
 * Turns a centre and radius into a Bullet shape, a world-space box and a debug drawing. Each
 * scales the radius by the largest absolute axis of the scale, so an unevenly scaled object still
 * has a round collider.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/Transform.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace engine::physics {

ENGINE_REFLECT(SphereCollider);

void SphereCollider::Reflect(scene::TypeBuilder<SphereCollider>& type) {
    type.Base<Collider>().Field("Center", &SphereCollider::Center).Field("Radius", &SphereCollider::Radius);
}

namespace {
// Signs are dropped first, so a mirrored object keeps a positive factor: (-3, 1, 2) gives 3.
float MaxAxis(const glm::vec3& scale) {
    const glm::vec3 a = glm::abs(scale);
    return std::max(a.x, std::max(a.y, a.z));
}
} // namespace

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale, bool,
                                                            std::string& error) const {
    const float radius = Radius * MaxAxis(scale);
    // The negated comparison also refuses NaN, which a plain radius <= 0 would let through.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        error = "the radius must be above 0, got " + std::to_string(Radius);
        return nullptr;
    }
    return std::make_unique<btSphereShape>(radius);
}

Bounds SphereCollider::GetBounds() const {
    // The absolute value keeps the box's minimum below its maximum even for a negative Radius,
    // which MakeShape refuses.
    const float worldRadius = std::abs(Radius) * MaxAxis(WorldScale());
    const glm::vec3 center = GetTransform().TransformPoint(Center);
    return Bounds{center - glm::vec3(worldRadius), center + glm::vec3(worldRadius)};
}

void SphereCollider::Describe(DebugShape& shape, const glm::vec3& scale) const {
    shape.Type = DebugShape::Kind::Sphere;
    shape.Radius = Radius * MaxAxis(scale);
}

} // namespace engine::physics
