#include "engine/physics/DynamicsWorld.h"

#include "engine/physics/PhysicsBody.h"


namespace engine::physics {

int* DynamicsWorld::IndexOf(btRigidBody* body) {
    auto* owner = static_cast<PhysicsBody*>(body->getUserPointer());
    return owner ? &owner->NonStaticIndex : nullptr;
}

void DynamicsWorld::Noted(btRigidBody* body, int before) {
    if (int* index = IndexOf(body)) {
        *index = m_nonStaticRigidBodies.size() > before ? m_nonStaticRigidBodies.size() - 1 : -1;
    }
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    Noted(body, before);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Noted(body, before);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    // Bullet frees the predictive manifolds of a step only as the next step starts, and does not
    // look for those of a body taken out: freed then, they would name a body that is gone.
    for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
        btPersistentManifold* manifold = m_predictiveManifolds[i];
        if (manifold->getBody0() == body || manifold->getBody1() == body) {
            m_dispatcher1->releaseManifold(manifold);
            m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
            m_predictiveManifolds.pop_back();
        }
    }
    int* index = IndexOf(body);
    const int count = m_nonStaticRigidBodies.size();
    // -1: a static body, never in the list.
    int at = index ? *index : m_nonStaticRigidBodies.findLinearSearch(body);
    if (index && at >= 0 && (at >= count || m_nonStaticRigidBodies[at] != body)) {
        at = m_nonStaticRigidBodies.findLinearSearch(body); // not where noted: cannot happen through here
    }
    if (at >= 0 && at < count) {
        // Bullet's own way out: swapped with the last, whose place is then this one.
        btRigidBody* moved = m_nonStaticRigidBodies[count - 1];
        m_nonStaticRigidBodies.swap(at, count - 1);
        m_nonStaticRigidBodies.pop_back();
        if (int* movedIndex = moved != body ? IndexOf(moved) : nullptr) {
            *movedIndex = at;
        }
    }
    if (index) {
        *index = -1;
    }
    btCollisionWorld::removeCollisionObject(body);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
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

void DynamicsWorld::updateActivationState(btScalar timeStep) {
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
