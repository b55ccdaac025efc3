/*
 * Links bodies through two kinds of joint. Springs are plain forces that ApplySprings works out
 * for one step from the current poses and velocities; character joints become Bullet cone-twist
 * constraints, which UpdateJoint makes, keeps or removes depending on whether their bodies are
 * simulated. Registering just lists a joint. DetachJoints and AttachJoints take a body's
 * constraints off and put them back, and the frames stored in the joint carry its rest pose across
 * that gap.
 */
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace engine::physics {

namespace {

// The speed along n that a unit impulse at offset r from the centre of mass gives that point: a
// linear part plus a part from the spin it causes. n must have unit length. A null, static or
// kinematic body gives 0, as if infinitely heavy; a body of mass 2 pushed through its centre gives
// 0.5.
btScalar InverseMassAlong(const btRigidBody* body, const btVector3& r, const btVector3& n) {
    if (!body || body->isStaticOrKinematicObject()) {
        return 0.0f;
    }
    const btVector3 rn = r.cross(n);
    return body->getInvMass() + rn.dot(body->getInvInertiaTensorWorld() * rn);
}

btVector3 GravityOf(const btRigidBody* body) {
    return body && !body->isStaticOrKinematicObject() ? body->getGravity() : btVector3(0, 0, 0);
}

} // namespace

void PhysicsWorld::Register(SpringJoint& joint) {
    if (!joint._registered) {
        joint._registered = true;
        // The list holds a bare pointer, so a joint must be unregistered before it is destroyed.
        _springs.push_back(&joint);
    }
}

void PhysicsWorld::Unregister(SpringJoint& joint) {
    if (joint._registered) {
        joint._registered = false;
        std::erase(_springs, &joint);
        joint._lastForce = glm::vec3(0.0f);
    }
}

void PhysicsWorld::Register(CharacterJoint& joint) {
    if (!joint._registered) {
        // Made at the next step: code that adds a joint sets its fields after adding it.
        joint._registered = true;
        _joints.push_back(&joint);
    }
}

void PhysicsWorld::Unregister(CharacterJoint& joint) {
    if (joint._registered) {
        RemoveConstraint(joint);
        joint._registered = false;
        std::erase(_joints, &joint);
    }
}

// The world keeps a bare pointer to the constraint, so it is taken out there before the reset
// destroys it. The stored frames stay, and a constraint made later for the same connected body
// returns to the same rest pose.
void PhysicsWorld::RemoveConstraint(CharacterJoint& joint) {
    if (joint._constraint) {
        _world->removeConstraint(joint._constraint.get());
        joint._constraint.reset();
    }
    joint._bodyA = nullptr;
    joint._bodyB = nullptr;
}

// A Bullet constraint refers directly to its two rigid bodies and must not outlive either. The
// joints stay listed, so AttachJoints can join them again.
void PhysicsWorld::DetachJoints(const Rigidbody& body) {
    for (CharacterJoint* joint : _joints) {
        if (joint->_bodyA == &body || joint->_bodyB == &body) {
            RemoveConstraint(*joint);
        }
    }
}

void PhysicsWorld::AttachJoints(const Rigidbody& body) {
    for (CharacterJoint* joint : _joints) {
        // A joint that has no frames yet is passed over: its fields may still be being set, and
        // making it here would fix the rest pose too early.
        if (!joint->_constraint && joint->_framed &&
            (joint->GetObject().GetComponent<Rigidbody>() == &body || joint->ConnectedBody.Get() == &body)) {
            UpdateJoint(*joint);
        }
    }
}

// Can be called repeatedly: a constraint that already joins the right bodies is left as it is.
// Changed limits, anchors or axes therefore reach Bullet only when the constraint is next made.
void PhysicsWorld::UpdateJoint(CharacterJoint& joint) {
    Rigidbody* a = joint.GetObject().GetComponent<Rigidbody>();
    Rigidbody* b = joint.ConnectedBody.Get();
    // A null handle means a joint to the world; a set handle whose body is gone or not simulated
    // means no constraint. Without this difference, losing the connected body would pin the joint
    // to the world.
    const bool connectedSet = !joint.ConnectedBody.GetHandle().IsNull();
    const bool wanted = joint._registered && a && a->_body && a != b && (!connectedSet || (b && b->_body));
    if (joint._constraint && (!wanted || joint._bodyA != a || joint._bodyB != b)) {
        RemoveConstraint(joint);
    }
    if (!wanted || joint._constraint) {
        return;
    }
    btRigidBody& bodyA = *a->_body->Object;
    // Bullet's shared fixed body stands in for the world, and frame B is then in world
    // coordinates.
    btRigidBody& bodyB = b ? *b->_body->Object : btTypedConstraint::getFixedBody();
    // Builds a frame with the axis as x and the part of swing at right angles to it as y. If the
    // two are parallel, nothing is left of swing and a world axis replaces it: axis (1,0,0) with
    // swing (1,0,0) falls back to (0,1,0). An axis close to y falls back to z instead, to avoid
    // being parallel again.
    auto frame = [](const glm::vec3& origin, glm::vec3 axis, glm::vec3 swing) {
        axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
        swing = swing - axis * glm::dot(axis, swing);
        if (glm::length(swing) < 1e-6f) {
            swing = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
            swing = swing - axis * glm::dot(axis, swing);
        }
        swing = glm::normalize(swing);
        const glm::vec3 third = glm::cross(axis, swing);
        // The constructor takes rows, so this order puts the three vectors in the columns.
        const btMatrix3x3 basis(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
        return btTransform(basis, ToBullet(origin));
    };
    const btTransform frameA = frame(joint.Anchor, joint.Axis, joint.SwingAxis);
    if (!joint._framed || joint._framedFor != b || joint._connectedWasSet != connectedSet) {
        // Where the connected body is now relative to this one becomes the rest pose.
        const btTransform worldFrame = bodyA.getWorldTransform() * frameA;
        const btTransform frameB =
            (b ? bodyB.getWorldTransform().inverse() : btTransform::getIdentity()) * worldFrame;
        joint._frameBPosition = ToGlm(frameB.getOrigin());
        joint._frameBAxis = ToGlm(frameB.getBasis().getColumn(0));
        joint._frameBSwing = ToGlm(frameB.getBasis().getColumn(1));
        joint._framed = true;
        joint._framedFor = b;
        joint._connectedWasSet = connectedSet;
    }
    const btTransform frameB = frame(joint._frameBPosition, joint._frameBAxis, joint._frameBSwing);
    auto constraint = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
    // Bullet's swing span 1 is about the frame's z axis and span 2 about its y axis (SwingAxis).
    constraint->setLimit(glm::radians(std::clamp(joint.Swing2Limit, 0.0f, 180.0f)),
                         glm::radians(std::clamp(joint.Swing1Limit, 0.0f, 180.0f)),
                         glm::radians(std::clamp(joint.TwistLimit, 0.0f, 180.0f)));
    // Bullet's flag disables collision between the linked bodies, hence the negation.
    _world->addConstraint(constraint.get(), !joint.EnableCollision);
    _contactsDirty = true;
    joint._constraint = std::move(constraint);
    joint._bodyA = a;
    joint._bodyB = b;
    bodyA.activate(true);
    if (b) {
        bodyB.activate(true);
    }
}

// Returns whether a spring applied force. The step must be the time over which Bullet will then
// integrate these forces, as both the gravity prediction and the damping rely on it.
bool PhysicsWorld::ApplySprings(float step) {
    bool pushed = false;
    for (size_t i = 0; i < _springs.size(); ++i) {
        SpringJoint& joint = *_springs[i];
        // Cleared first, so that a spring skipped below reports no force.
        joint._lastForce = glm::vec3(0.0f);
        Rigidbody* a = joint.GetObject().GetComponent<Rigidbody>();
        if (!a || !a->_body || a->_kinematic || !joint.IsActiveAndEnabled()) {
            continue;
        }
        Rigidbody* b = joint.ConnectedBody.Get();
        if (!joint.ConnectedBody.GetHandle().IsNull() && (!b || !b->_body)) {
            continue; // the connected body is gone or out of the simulation
        }
        if (b == a) {
            continue;
        }
        btRigidBody* bodyA = a->_body->Object;
        btRigidBody* bodyB = b ? b->_body->Object : nullptr;
        const btVector3 pA = bodyA->getWorldTransform() * ToBullet(joint.Anchor);
        // Done once for each newly connected body: the anchor is put where this end is now, so the
        // spring starts with zero length.
        if (joint.AutoConfigureConnectedAnchor && (!joint._configured || joint._configuredFor != b)) {
            joint.ConnectedAnchor = ToGlm(bodyB ? bodyB->getWorldTransform().inverse() * pA : pA);
            joint._configured = true;
            joint._configuredFor = b;
        }
        const btVector3 pB = bodyB ? bodyB->getWorldTransform() * ToBullet(joint.ConnectedAnchor)
                                   : ToBullet(joint.ConnectedAnchor);
        const btVector3 d = pB - pA;
        const float length = d.length();
        const float minD = std::max(0.0f, joint.MinDistance);
        const float maxD = std::max(minD, joint.MaxDistance);
        // Signed error: with a range of 1 to 2, a length of 2.5 gives 0.5 and pulls, 0.4 gives
        // -0.6 and pushes.
        const float x = length > maxD ? length - maxD : (length < minD ? length - minD : 0.0f);
        if (x == 0.0f || length < 1e-6f) {
            continue; // inside the slack range: no force at all
        }
        const btVector3 n = d / length;
        const btVector3 rA = pA - bodyA->getCenterOfMassPosition();
        const btVector3 rB = bodyB ? pB - bodyB->getCenterOfMassPosition() : btVector3(0, 0, 0);
        const btVector3 vB = bodyB ? bodyB->getVelocityInLocalPoint(rB) : btVector3(0, 0, 0);
        // Positive while the ends move apart, since n points from A to B.
        const float u = (vB - bodyA->getVelocityInLocalPoint(rA)).dot(n);
        // Predicting this step's gravity keeps the static sag exact (2 + mg/k for a hang).
        const float u0 = u + step * (GravityOf(bodyB) - GravityOf(bodyA)).dot(n);
        const float w = InverseMassAlong(bodyA, rA, n) + InverseMassAlong(bodyB, rB, n);
        if (w <= 0.0f) {
            continue;
        }
        // With k = 100, c = 0, x = 0.5, u0 = 0, w = 1 and a step of 0.02, the force is 50 / 1.04,
        // about 48.
        const float k = std::max(0.0f, joint.Spring);
        const float c = std::max(0.0f, joint.Damper);
        // Implicit Euler on the one-dimensional spring: stable for any stiffness.
        const float f = (k * x + (k * step + c) * u0) / (1.0f + (k * step + c) * step * w);
        bodyA->applyForce(n * f, rA);
        bodyA->activate(true);
        if (bodyB && !bodyB->isStaticOrKinematicObject()) {
            bodyB->applyForce(-n * f, rB);
            bodyB->activate(true);
        }
        joint._lastForce = ToGlm(n * f);
        pushed = true;
    }
    return pushed;
}

} // namespace engine::physics
