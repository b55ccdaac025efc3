/*
 * Builds a capsule's Bullet shape, world bounds and debug shape from the same scaled dimensions,
 * so that the three agree on size. MakeShape rejects a bad Direction with a reason, whereas
 * GetBounds and Describe have no error to return and fall back to the y axis through Axis().
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/Transform.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::physics {

ENGINE_REFLECT(CapsuleCollider);

void CapsuleCollider::Reflect(scene::TypeBuilder<CapsuleCollider>& type) {
    type.Base<Collider>()
        .Field("Center", &CapsuleCollider::Center)
        .Field("Radius", &CapsuleCollider::Radius)
        .Field("Height", &CapsuleCollider::Height)
        .Field("Direction", &CapsuleCollider::Direction);
}

namespace {
struct Dimensions {
    float Radius;
    float Height; // total, at least 2 × radius
};

// With radius 0.5, height 2, axis 1 and scale (2, 1, 3), across is 3 and the radius 1.5; the
// height of 2 is then raised to 3, which leaves a sphere.
Dimensions Scaled(float radius, float height, int axis, const glm::vec3& scale) {
    const glm::vec3 a = glm::abs(scale);
    const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    const float r = std::abs(radius) * across;
    return {r, std::max(std::abs(height) * a[axis], 2.0f * r)};
}
} // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale, bool,
                                                             std::string& error) const {
    // Checked first, because Scaled indexes the scale vector with the axis.
    if (Direction < 0 || Direction > 2) {
        error = "Direction is 0, 1 or 2 (x, y, z), got " + std::to_string(Direction);
        return nullptr;
    }
    const Dimensions d = Scaled(Radius, Height, Direction, scale);
    // A zero scale on both cross axes also ends here, since it brings the scaled radius to 0.
    if (!(d.Radius > 0.0f) || !std::isfinite(d.Radius) || !std::isfinite(d.Height)) {
        error = "the radius must be above 0, got " + std::to_string(Radius);
        return nullptr;
    }
    // Bullet's height is the straight part between the caps.
    const float straight = d.Height - 2.0f * d.Radius;
    // Bullet has a class for each axis; the plain btCapsuleShape stands along y.
    switch (Direction) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(d.Radius, straight);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(d.Radius, straight);
    default:
        return std::make_unique<btCapsuleShape>(d.Radius, straight);
    }
}

Bounds CapsuleCollider::GetBounds() const {
    const Dimensions d = Scaled(Radius, Height, Axis(), WorldScale());
    glm::vec3 half(d.Radius);
    half[Axis()] = d.Height * 0.5f;
    // The half extents already include the scale, so LocalBoxToWorld would apply it twice.
    return OrientedBoxToWorld(GetTransform().TransformPoint(Center), half);
}

void CapsuleCollider::Describe(DebugShape& shape, const glm::vec3& scale) const {
    const Dimensions d = Scaled(Radius, Height, Axis(), scale);
    shape.Type = DebugShape::Kind::Capsule;
    shape.Radius = d.Radius;
    shape.Height = d.Height;
    shape.Axis = Axis();
}

} // namespace engine::physics
