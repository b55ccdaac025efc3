/*
 * Turns a box's Center and Size into a Bullet shape, world bounds and a debug shape. MakeShape and
 * Describe apply the same scale and minimum thickness, so the described box matches the simulated
 * one.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>

namespace engine::physics {

ENGINE_REFLECT(BoxCollider);

void BoxCollider::Reflect(scene::TypeBuilder<BoxCollider>& type) {
    type.Base<Collider>().Field("Center", &BoxCollider::Center).Field("Size", &BoxCollider::Size);
}

namespace {
// Bullet needs a little thickness; a flat box (a floor of size 0 in y) gets a millimetre.
constexpr float MinHalfExtent = 0.0005f;
} // namespace

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale, bool,
                                                         std::string& error) const {
    // Bullet takes half extents, and abs keeps them positive under a mirroring scale: size 2 at
    // scale -3 gives 3.
    const glm::vec3 half = glm::abs(Size * scale) * 0.5f;
    if (!std::isfinite(half.x) || !std::isfinite(half.y) || !std::isfinite(half.z)) {
        error = "the size is not finite";
        return nullptr;
    }
    return std::make_unique<btBoxShape>(ToBullet(glm::max(half, glm::vec3(MinHalfExtent))));
}

Bounds BoxCollider::GetBounds() const {
    // Scale is left out because LocalBoxToWorld applies it with the object's matrix.
    const glm::vec3 half = glm::abs(Size) * 0.5f;
    return LocalBoxToWorld(Center - half, Center + half);
}

void BoxCollider::Describe(DebugShape& shape, const glm::vec3& scale) const {
    shape.Type = DebugShape::Kind::Box;
    shape.HalfExtents = glm::max(glm::abs(Size * scale) * 0.5f, glm::vec3(MinHalfExtent));
}

} // namespace engine::physics
