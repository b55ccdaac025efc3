/*
 * Holds a body's settings and carries them into Bullet while it is simulated. Setters store the
 * value, and those that affect dynamics have the world apply it again once the component is
 * registered. Velocities are read from the component's fields while _body is null and from the
 * Bullet object otherwise. On a simulated kinematic body, forces, torques and velocity sets do
 * nothing; on a dynamic one they end by waking it, since Bullet does not integrate a sleeping
 * body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorldLink.h"
#include "engine/scene/Object.h"

#include <cmath>

namespace engine::physics {

ENGINE_REFLECT(Rigidbody);

// Properties are bound to the setters rather than the fields, so values set by name get the same
// clamping and reach the simulation in the same way.
void Rigidbody::Reflect(scene::TypeBuilder<Rigidbody>& type) {
    using R = Rigidbody;
    type.Property("Mass", &R::GetMass, &R::SetMass)
        .Property("Velocity", &R::GetVelocity, &R::SetVelocity)
        .Property("AngularVelocity", &R::GetAngularVelocity, &R::SetAngularVelocity)
        .Property("Drag", &R::GetDrag, &R::SetDrag)
        .Property("AngularDrag", &R::GetAngularDrag, &R::SetAngularDrag)
        .Property("IsKinematic", &R::GetIsKinematic, &R::SetIsKinematic)
        .Property("UseGravity", &R::GetUseGravity, &R::SetUseGravity)
        .Property("Constraints", &R::GetConstraints, &R::SetConstraints)
        .Property("ContinuousCollision", &R::GetContinuousCollision, &R::SetContinuousCollision)
        .Method("Sleep", &R::Sleep)
        .Method("WakeUp", &R::WakeUp);
}

Rigidbody::Rigidbody() {
    // Room for its colliders: a body that first wakes in play (a ragdoll's part) lists them then.
    _colliders.reserve(4);
}
Rigidbody::~Rigidbody() = default;

namespace {
// Bullet treats a mass of 0 as a static body, so the floor has to stay above it.
constexpr float MinMass = 1e-4f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass)) {
        Log::Write("Rigidbody.Mass: a mass is a finite number of kilograms; kept " + std::to_string(_mass));
        return;
    }
    // Zero and negative masses also end up at MinMass: -3 becomes 1e-4.
    _mass = std::max(mass, MinMass);
    if (_registered) {
        PhysicsWorld::Link::ApplyDynamics(*this);
    }
}

glm::vec3 Rigidbody::GetVelocity() const {
    return _body ? ToGlm(_body->Object->getLinearVelocity()) : _velocity;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    if (!Finite(velocity)) {
        return;
    }
    // Outside the simulation the value is only stored, even for a kinematic body; the kinematic
    // check below applies once there is a Bullet object.
    if (!_body) {
        _velocity = velocity;
        return;
    }
    if (_kinematic) {
        return;
    }
    // setLinearVelocity does not apply the linear factor itself, so it is multiplied in here: with
    // a factor of (1, 0, 1), a velocity of (2, 5, 0) is set as (2, 0, 0).
    _body->Object->setLinearVelocity(ToBullet(velocity) * _body->Object->getLinearFactor());
    _body->Object->activate(true);
}

glm::vec3 Rigidbody::GetAngularVelocity() const {
    return _body ? ToGlm(_body->Object->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(glm::vec3 velocity) {
    if (!Finite(velocity)) {
        return;
    }
    if (!_body) {
        _angularVelocity = velocity;
        return;
    }
    if (_kinematic) {
        return;
    }
    _body->Object->setAngularVelocity(ToBullet(velocity) * _body->Object->getAngularFactor());
    _body->Object->activate(true);
}

void Rigidbody::SetDrag(float drag) {
    // A NaN or infinite drag keeps the old value and a negative one becomes 0. Finiteness is
    // tested first because std::max does not reliably filter out a NaN.
    _drag = std::isfinite(drag) ? std::max(drag, 0.0f) : _drag;
    if (_registered) {
        PhysicsWorld::Link::ApplyDynamics(*this);
    }
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::isfinite(drag) ? std::max(drag, 0.0f) : _angularDrag;
    if (_registered) {
        PhysicsWorld::Link::ApplyDynamics(*this);
    }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the same state again must not take the body out and put it back, which is far more
    // work than a field write.
    if (kinematic == _kinematic) {
        return;
    }
    _kinematic = kinematic;
    if (_registered) {
        // Bullet integrates a body only if it was dynamic when added: switch by taking it out.
        PhysicsWorld::Link::Rebuild(*this);
    }
}

void Rigidbody::SetUseGravity(bool use) {
    _useGravity = use;
    if (_registered) {
        PhysicsWorld::Link::ApplyDynamics(*this);
        _body->Object->activate(true);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    if (_registered) {
        PhysicsWorld::Link::ApplyDynamics(*this);
    }
}

void Rigidbody::SetContinuousCollision(bool continuous) {
    _continuous = continuous;
    if (_registered) {
        PhysicsWorld::Link::ApplyDynamics(*this);
    }
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    // Nothing is stored for later here, unlike SetVelocity: a force given before the body is
    // simulated is lost.
    if (!_body || _kinematic || !Finite(force)) {
        return;
    }
    btRigidBody& body = *_body->Object;
    const btVector3 f = ToBullet(force);
    switch (mode) {
    case ForceMode::Force:
        body.applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Bullet divides a force by the mass, so multiplying first cancels it: an acceleration of
        // 3 on a mass of 2 is a force of 6, which gives 3 again.
        body.applyCentralForce(f * _mass);
        break;
    case ForceMode::Impulse:
        body.applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        // The force and impulse calls apply the linear factor inside Bullet; writing the velocity
        // directly does not, so it is applied here.
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    }
    body.activate(true);
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode) {
    if (!_body || _kinematic || !Finite(force) || !Finite(position)) {
        return;
    }
    btRigidBody& body = *_body->Object;
    const btVector3 f = ToBullet(force);
    // Bullet expects the offset from the centre of mass along world axes, not a world point. At a
    // zero offset the force does not turn the body.
    const btVector3 r = ToBullet(position) - body.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        body.applyForce(f, r);
        break;
    case ForceMode::Acceleration:
        body.applyForce(f * _mass, r);
        break;
    case ForceMode::Impulse:
        body.applyImpulse(f, r);
        break;
    case ForceMode::VelocityChange:
        // Applied as an impulse so that the offset also produces spin. The linear part changes by
        // exactly f before the linear factor: 3 on a mass of 2 is an impulse of 6, and 6 / 2 is 3.
        body.applyImpulse(f * _mass, r);
        break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (!_body || _kinematic || !Finite(torque)) {
        return;
    }
    btRigidBody& body = *_body->Object;
    const btVector3 t = ToBullet(torque);
    switch (mode) {
    case ForceMode::Force:
        body.applyTorque(t);
        break;
    case ForceMode::Impulse:
        body.applyTorqueImpulse(t);
        break;
    case ForceMode::Acceleration: {
        // The torque that gives this angular acceleration: inertia × α.
        btVector3 inertia(0, 0, 0);
        // Gives the inertia as a diagonal along the shape's own axes, which is why the vector is
        // turned into that frame before it is scaled.
        body.getCollisionShape()->calculateLocalInertia(_mass, inertia);
        const btMatrix3x3& basis = body.getWorldTransform().getBasis();
        // The transpose of a rotation is its inverse, so this goes from world to body axes. A
        // local (0, 2, 0) with inertia (1, 3, 1) becomes a torque of (0, 6, 0), which the next
        // line turns back to world axes.
        const btVector3 local = basis.transpose() * t;
        body.applyTorque(basis * (local * inertia));
        break;
    }
    case ForceMode::VelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
        break;
    }
    body.activate(true);
}

glm::vec3 Rigidbody::GetPointVelocity(glm::vec3 worldPoint) const {
    if (!_body) {
        // The stored velocities stand in for the simulated ones. A spin of (0, 0, 2) at an offset
        // of (1, 0, 0) adds (0, 2, 0).
        return _velocity + glm::cross(_angularVelocity, worldPoint - GetTransform().GetPosition());
    }
    const btRigidBody& body = *_body->Object;
    return ToGlm(body.getVelocityInLocalPoint(ToBullet(worldPoint) - body.getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::GetPosition() const {
    return _body ? ToGlm(_body->Object->getWorldTransform().getOrigin()) : GetTransform().GetPosition();
}

glm::quat Rigidbody::GetRotation() const {
    return _body ? ToGlm(_body->Object->getWorldTransform().getRotation()) : GetTransform().GetRotation();
}

glm::vec3 Rigidbody::GetRenderPosition() const {
    glm::vec3 position;
    glm::quat rotation;
    // Falls through to the transform when there is no current world or it has no render pose for
    // this body.
    if (const PhysicsWorld* world = PhysicsWorld::Current(); world && world->RenderPose(*this, position, rotation)) {
        return position;
    }
    return GetTransform().GetPosition();
}

bool Rigidbody::IsSleeping() const {
    // False for a body outside the simulation and for a kinematic one, whatever its activation
    // state in Bullet.
    return _body && !_kinematic && !_body->Object->isActive();
}

void Rigidbody::Sleep() {
    if (_body && !_kinematic) {
        // Velocities are cleared before the state is forced; otherwise the body would carry on
        // with its old motion when woken.
        _body->Object->setLinearVelocity(btVector3(0, 0, 0));
        _body->Object->setAngularVelocity(btVector3(0, 0, 0));
        // Unlike setActivationState, this also takes effect on a body whose deactivation is
        // disabled.
        _body->Object->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (_body && !_kinematic) {
        _body->Object->activate(true);
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Link::Register(*this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld::Link::Unregister(*this);
}

void Rigidbody::OnLayerChanged() {
    // Solid and trigger colliders can sit in two separate Bullet objects, each with its own
    // filter, so both have to follow the new layer.
    if (_body) {
        PhysicsWorld::Link::Refilter(*_body);
    }
    if (_triggers) {
        PhysicsWorld::Link::Refilter(*_triggers);
    }
}

} // namespace engine::physics
