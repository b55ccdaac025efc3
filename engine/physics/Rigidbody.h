#pragma once

#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine::physics {

class Collider;
struct PhysicsBody;

/// A simulated body. Its colliders are those on its object and on child objects without a body of
/// their own. Its pose is the object's world position and rotation (the centre of mass is the
/// object's origin): after each fixed step a dynamic body writes its pose to the transform, and a
/// transform written by game code moves (teleports) the body before the next step. A kinematic body
/// is moved only by its transform; the simulation derives its velocity from that motion, so it
/// pushes dynamic bodies. Deactivating the object (or disabling the component) takes the body
/// out of the simulation until it is active again; a body that goes while its colliders stay
/// leaves them static (or to a body further up) from the next step on.
///
/// Every property may be set before the body is simulated; it applies when it enters.
class Rigidbody : public scene::Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    /// Kilograms, at least 1e-4 (smaller values are raised to it).
    float GetMass() const { return _mass; }
    void SetMass(float mass);
    /// World-space velocity in m/s. A kinematic body reports the velocity of its last move and
    /// ignores a set.
    glm::vec3 GetVelocity() const;
    void SetVelocity(glm::vec3 velocity);
    /// World-space angular velocity in rad/s.
    glm::vec3 GetAngularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);
    /// Linear drag, per second: each step the velocity is scaled by (1 - Drag * step), at least 0.
    float GetDrag() const { return _drag; }
    void SetDrag(float drag);
    /// The same for the angular velocity.
    float GetAngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    /// Switching re-enters the body in the simulation; going dynamic keeps the velocity of the last
    /// kinematic move.
    bool GetIsKinematic() const { return _kinematic; }
    void SetIsKinematic(bool kinematic);
    bool GetUseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    RigidbodyConstraints GetConstraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    /// Sweeps a fast body along its motion so that it cannot pass through thin walls (on by default).
    bool GetContinuousCollision() const { return _continuous; }
    void SetContinuousCollision(bool continuous);

    /// Force and Acceleration act during the coming fixed step (several calls add up), Impulse and
    /// VelocityChange change the velocity at once. Ignored by kinematic bodies and bodies outside
    /// the simulation.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point, so it also turns the body.
    void AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    /// A world-space torque (N·m for Force, N·m·s for Impulse; Acceleration and VelocityChange in rad/s²,
    /// rad/s).
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

    /// The velocity of the body at a world point (linear plus angular part).
    glm::vec3 GetPointVelocity(glm::vec3 worldPoint) const;
    /// The body's world pose in the simulation (the transform's when it is not simulated).
    glm::vec3 GetPosition() const;
    glm::quat GetRotation() const;
    /// Where the body is drawn this frame: between its poses before and after the last step (see
    /// PhysicsWorld), otherwise its transform's position. For what follows the body on screen
    /// (a camera); game logic reads the transform or GetPosition.
    glm::vec3 GetRenderPosition() const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    bool IsSimulated() const { return _body != nullptr; }

    /// The colliders that make up this body now, by id.
    const std::vector<Collider*>& Colliders() const { return _colliders; }

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

    static void Reflect(scene::TypeBuilder<Rigidbody>& type);

private:
    friend class PhysicsWorld;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _kinematic = false;
    bool _useGravity = true;
    bool _continuous = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // Kept while the body is out of the simulation, applied when it enters.
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};

    // Bookkeeping of the physics world.
    bool _registered = false;
    PhysicsBody* _body = nullptr;     // solid colliders (or all, when they are all triggers)
    PhysicsBody* _triggers = nullptr; // trigger colliders next to solid ones
    std::vector<Collider*> _colliders;
};

} // namespace engine::physics
