#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

/// Bullet's discrete world, except that bodies asleep are not integrated ahead of the step.
/// Bullet damps and predicts every dynamic body each step, asleep or not, although a sleeping
/// body has no velocity (it is cleared as it falls asleep) and its prediction is its pose; in a
/// settled level that loop over the whole pile was a fifth of the step.
class SleepingAwareWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject() && body->isActive()) {
                body->applyDamping(timeStep);
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            }
        }
    }
};

} // namespace engine::physics
