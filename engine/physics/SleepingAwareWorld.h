#pragma once

// Internal to the physics module: not for game code.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics {

struct PhysicsBody;

/// Bullet's discrete world, except that bodies asleep are not integrated ahead of the step, and
/// the step tells which bodies were awake. Bullet damps and predicts every dynamic body each step,
/// asleep or not, although a sleeping body has no velocity (it is cleared as it falls asleep) and
/// its prediction is its pose; in a settled level that loop over the whole pile was a fifth of the
/// step. The walks Bullet makes over its non-static bodies anyway note, on the way, the bodies
/// awake as the step starts (with their velocities then, for the contacts' relative velocities)
/// and those awake after it, so the physics module visits only those instead of every body.
class SleepingAwareWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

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
    std::vector<PhysicsBody*> _awakeBefore;
    std::vector<PhysicsBody*> _awakeAfter;
    uint64_t _noted = 0;
};

} // namespace engine::physics
