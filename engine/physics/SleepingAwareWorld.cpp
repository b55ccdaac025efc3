#include "engine/physics/SleepingAwareWorld.h"

#include "engine/physics/PhysicsBody.h"

namespace engine::physics {

void SleepingAwareWorld::predictUnconstraintMotion(btScalar timeStep) {
    ++_noted;
    _awakeBefore.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive()) {
            continue;
        }
        if (auto* owner = static_cast<PhysicsBody*>(body->getUserPointer())) {
            // Before damping: the velocity the body enters the step with.
            owner->StepLinear = body->getLinearVelocity();
            owner->StepAngular = body->getAngularVelocity();
            owner->NotedStep = _noted;
            _awakeBefore.push_back(owner);
        }
        if (!body->isStaticOrKinematicObject()) {
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
}

void SleepingAwareWorld::updateActivationState(btScalar timeStep) {
    btDiscreteDynamicsWorld::updateActivationState(timeStep);
    // The last say on sleeping in a step: what is awake now stays so until the next one.
    _awakeAfter.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive()) {
            if (auto* owner = static_cast<PhysicsBody*>(body->getUserPointer())) {
                _awakeAfter.push_back(owner);
            }
        }
    }
}

} // namespace engine::physics
