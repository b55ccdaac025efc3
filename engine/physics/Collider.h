#pragma once

#include "engine/physics/Bounds.h"
#include "engine/physics/DebugShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class btCollisionShape;

namespace engine::physics {

class Rigidbody;
struct PhysicsBody;

/// Base of the collider shapes. A collider belongs to the nearest simulated Rigidbody on its own
/// object or above it (several colliders of one body form one compound shape; a child object's
/// collider sits where the child is relative to the body); without one it is a static collider.
/// It takes part in the simulation while it is enabled and its object is active.
///
/// Geometry fields (Center, Size, ...) and the object's scale are read when the collider enters
/// the simulation and checked again before every fixed step: a change rebuilds the body's shape.
/// A collider on layer L collides with the layers of row L of the collision matrix; the layer of a
/// body's colliders is the layer of the body's object.
class Collider : public scene::Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports OnTriggerEnter and takes no contact response (things pass through it).
    bool GetIsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    /// Surface friction: 0 slides freely, about 0.6 is wood on wood or stone. Two touching surfaces
    /// grip with the geometric mean of theirs; a body of several colliders has their average.
    /// [Limit: 0 to 10] (outside, a scene file fails to load; code's values are clamped)
    float GetFriction() const { return _friction; }
    void SetFriction(float friction);
    /// The share of the speed into a surface kept as rebound: 0 stops dead, 1 bounces back fully.
    /// Combined like Friction. [Limit: 0 to 1]
    float GetBounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);
    /// Resistance to rolling, for round shapes (spheres, capsules): the lever arm, in metres, that
    /// the contact force brakes the roll with, against a surface of the same friction. Flat-faced
    /// shapes need none. [Limit: 0 to 1] [Units: m]
    float GetRollingFriction() const { return _rollingFriction; }
    void SetRollingFriction(float friction);

    /// The body this collider belongs to, or null for a static collider or one outside the
    /// simulation.
    Rigidbody* AttachedRigidbody() const;
    /// Whether the collider is in the simulation now (it is not while its geometry is unusable).
    bool IsSimulated() const { return _body != nullptr && _shape != nullptr; }

    /// The world-space box around the geometry, from the fields and the transform (valid in or
    /// out of the simulation).
    virtual Bounds GetBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

    static void Reflect(scene::TypeBuilder<Collider>& type);

protected:
    /// The Bullet shape of the current geometry at `scale` (the object's world scale), centred on
    /// LocalCenter(). `convex` asks for a convex shape (for a body that moves). Returns null and
    /// says why in `error` when the geometry cannot be used (an empty `error` for geometry that is
    /// simply not there yet, such as a mesh without vertices: nothing to report).
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale, bool convex,
                                                        std::string& error) const = 0;
    /// The shape's centre in the object's local space (before scale).
    virtual glm::vec3 LocalCenter() const { return glm::vec3(0.0f); }
    /// Whether the geometry fields differ from those the current shape was made from.
    virtual bool GeometryChanged() const = 0;
    virtual void RememberGeometry() = 0;
    /// Fills the kind-specific fields of a debug shape (pose and flags are set by the caller).
    virtual void Describe(DebugShape& shape, const glm::vec3& scale) const = 0;

    /// Bounds of a local-space box (object space, before scale) under the object's transform.
    Bounds LocalBoxToWorld(const glm::vec3& min, const glm::vec3& max) const;
    /// Bounds of a box with these world-space half extents along the object's own axes, centred
    /// on a world point.
    Bounds OrientedBoxToWorld(const glm::vec3& center, const glm::vec3& halfExtents) const;
    /// The object's scale in the world: its own scale times its parents'.
    glm::vec3 WorldScale() const;

private:
    friend class PhysicsWorld;

    // The reflected setters: a value out of its limits is bad data (a load error), not clamped.
    void ReadFriction(float friction);
    void ReadBounciness(float bounciness);
    void ReadRollingFriction(float friction);
    void MaterialChanged();

    bool _isTrigger = false;
    float _friction = 0.6f;
    float _bounciness = 0.1f;
    float _rollingFriction = 0.0f;

    // Bookkeeping of the physics world.
    uint64_t _id = 0;            // stable id: contact pairs and query results are ordered by it
    bool _registered = false;    // OnEnable ran with a world and OnDisable not yet
    Rigidbody* _owner = nullptr; // the body it is placed in (null: static)
    PhysicsBody* _body = nullptr;
    const scene::Transform* _transform = nullptr; // its object's, kept at hand for the per-step checks
    std::unique_ptr<btCollisionShape> _shape;
    bool _shapeConvex = false;
    std::string _reportedError; // the last reason logged, so each fault is told once
    glm::vec3 _builtScale{1.0f};
    glm::vec3 _relPosition{0.0f}; // shape centre in the body's frame
    glm::quat _relRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<const scene::Transform*>
        _chain; // parents from the collider's object up to its body's (or the root)
};

} // namespace engine::physics
