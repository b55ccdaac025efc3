#pragma once

// Internal to the physics module: not for game code.

#include <btBulletDynamicsCommon.h>

namespace engine::physics {

/// Bullet's discrete dynamics world with bodies that leave in constant time. Bullet finds a
/// leaving body in its list of non-static bodies by walking the list from the front, so a pool
/// putting one body back into a level of thousands walks thousands. Here each body keeps its
/// place in that list (PhysicsBody::NonStaticIndex) and leaves by the swap with the last entry
/// that Bullet's own removal ends with: the list, and so every step, is exactly as Bullet would
/// have left it. A body without a PhysicsBody falls back to Bullet's walk.
/// Bodies asleep are not damped and integrated ahead of the step either: a sleeping body has no
/// velocity (it is cleared as it falls asleep) and its prediction is its pose; in a settled level
/// that loop over the whole pile was a fifth of the step.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    static int* IndexOf(btRigidBody* body);
    /// Notes the place of a body Bullet has just added, if it went into the non-static list.
    void Noted(btRigidBody* body, int before);
};

} // namespace engine::physics
