#pragma once

// Internal to the physics module: not for game code.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

struct PhysicsBody;

/// Bullet's discrete dynamics world with bodies that leave in constant time. Bullet finds a
/// leaving body in its list of non-static bodies by walking the list from the front, so a pool
/// putting one body back into a level of thousands walks thousands. Here each body keeps its
/// place in that list (PhysicsBody::NonStaticIndex) and leaves by the swap with the last entry
/// that Bullet's own removal ends with: the list, and so every step, is exactly as Bullet would
/// have left it. A body without a PhysicsBody falls back to Bullet's walk.
/// Bodies asleep are not damped and integrated ahead of the step either: a sleeping body has no
/// velocity (it is cleared as it falls asleep) and its prediction is its pose; in a settled level
/// that loop over the whole pile was a fifth of the step. The walks Bullet makes over its
/// non-static bodies anyway note, on the way, the bodies awake as the step starts (with their
/// velocities then, for the contacts' relative velocities) and those awake after it, so the
/// physics module visits only those instead of every body.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    /// Bodies awake as the last step started, in Bullet's order; each has its velocities of that
    /// moment in StepLinear and StepAngular, and NotedStep set to NotedSteps().
    const std::vector<PhysicsBody*>& AwakeBefore() const { return _awakeBefore; }
    /// Bodies awake after the last step, in Bullet's order.
    const std::vector<PhysicsBody*>& AwakeAfter() const { return _awakeAfter; }
    /// Steps noted so far: a body whose NotedStep differs was asleep as the last step started.
    uint64_t NotedSteps() const { return _noted; }
    /// Empties both lists. They hold bare pointers, valid only until game code can destroy a
    /// body: the module forgets them once it has read them, before contacts are delivered.
    void ForgetStep() {
        _awakeBefore.clear();
        _awakeAfter.clear();
    }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void updateActivationState(btScalar timeStep) override;

private:
    static int* IndexOf(btRigidBody* body);
    /// Notes the place of a body Bullet has just added, if it went into the non-static list.
    void Noted(btRigidBody* body, int before);

    std::vector<PhysicsBody*> _awakeBefore;
    std::vector<PhysicsBody*> _awakeAfter;
    uint64_t _noted = 0;
};

} // namespace engine::physics
