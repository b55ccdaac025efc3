/*
 * Checks the engine's DynamicsWorld and ContactDispatcher against Bullet's own bookkeeping. One
 * test counts a body's contact manifolds by hand and compares that with the dispatcher's count
 * before and after a removal. The other feeds the same adds, removals and steps to DynamicsWorld
 * and to a plain btDiscreteDynamicsWorld and demands the same order in their non-static lists. The
 * engine side finds its PhysicsBody through Bullet's user pointer. Both tests declare the world
 * before the bodies, so the bodies are destroyed first and must be out of the world by then.
 */
#include "engine/physics/ContactDispatcher.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using engine::physics::DynamicsWorld;
using engine::physics::PhysicsBody;

namespace {

/// A dynamics world of either kind with its parts.
template <class World, class Dispatch = btCollisionDispatcher> struct Yard {
    Yard() : Dispatcher(&Configuration), World_(&Dispatcher, &Broadphase, &Solver, &Configuration) {
        World_.setGravity(btVector3(0, -10, 0));
    }

    // Members are built in this order and destroyed in reverse, so World_ has to stay last: it
    // takes the addresses of the other four and its destructor still uses them.
    btDefaultCollisionConfiguration Configuration;
    Dispatch Dispatcher;
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    World World_;
};

/// A unit box body with a PhysicsBody behind it, as the engine makes them.
std::unique_ptr<PhysicsBody> BoxBody(btBoxShape& shape, float mass, btVector3 at) {
    auto body = std::make_unique<PhysicsBody>(&shape);
    btRigidBody& rigid = *body->Object;
    rigid.setUserPointer(body.get());
    rigid.setCollisionShape(&shape);
    btVector3 inertia(0, 0, 0);
    // Bullet keeps inverse mass and inertia, with zero standing for immovable, so a massless body
    // can leave its inertia at zero.
    if (mass > 0.0f) {
        shape.calculateLocalInertia(mass, inertia);
    } else {
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    rigid.setMassProps(mass, inertia);
    // The world-space inertia depends on the local inertia and the rotation, not on the position,
    // so it can be refreshed before the origin is set but not before the mass.
    rigid.updateInertiaTensor();
    rigid.getWorldTransform().setOrigin(at);
    // Setting the origin does not touch the interpolation transform; without this copy the body
    // would carry two different poses into its first step.
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    return body;
}

} // namespace

// A fast body's sweep leaves a predictive manifold that Bullet frees only as the next step
// starts. Taken out of the world in between and freed, the body must leave no manifold behind:
// freeing it later would read the dead body.
TEST(DynamicsWorld, AFastBodyTakenOutLeavesNoManifoldThatNamesIt) {
    btBoxShape unit(btVector3(0.5f, 0.5f, 0.5f));
    btBoxShape wall(btVector3(0.5f, 5.0f, 5.0f));
    btSphereShape ball(0.1f);
    Yard<DynamicsWorld, engine::physics::ContactDispatcher> yard;
    yard.World_.setGravity(btVector3(0, 0, 0));
    auto target = BoxBody(wall, 0.0f, btVector3(0, 0, 0));
    auto bullet = std::make_unique<PhysicsBody>(&ball);
    btRigidBody& shot = *bullet->Object;
    shot.setUserPointer(bullet.get());
    shot.setCollisionShape(&ball);
    btVector3 inertia;
    ball.calculateLocalInertia(0.1f, inertia);
    shot.setMassProps(0.1f, inertia);
    shot.getWorldTransform().setOrigin(btVector3(-3.0f, 0, 0));
    shot.setInterpolationWorldTransform(shot.getWorldTransform());
    // The sweep runs once a step's motion exceeds this threshold. The wall's near face is at x =
    // -0.5, so the ball's centre has 2.4 m to go before they touch, less than the 3.3 m it would
    // travel freely.
    shot.setCcdMotionThreshold(0.05f);
    shot.setCcdSweptSphereRadius(0.08f);
    shot.setLinearVelocity(btVector3(200.0f, 0, 0)); // 3.3 m a step: through the wall but for CCD
    yard.World_.addRigidBody(target->Object);
    yard.World_.addRigidBody(&shot);
    // Time step and fixed step are equal, so this runs exactly one simulation step and leaves the
    // predictive manifold in place.
    yard.World_.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    // Walks the dispatcher's whole list and counts the manifolds with the object on either side.
    // It compares addresses only, and serves as the reference for ManifoldCount.
    auto names = [&](const btCollisionObject* object) {
        int found = 0;
        for (int i = 0; i < yard.Dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = yard.Dispatcher.getManifoldByIndexInternal(i);
            found += m->getBody0() == object || m->getBody1() == object ? 1 : 0;
        }
        return found;
    };
    ASSERT_GT(names(&shot), 0) << "the sweep met the wall";
    EXPECT_EQ(yard.Dispatcher.ManifoldCount(*bullet), names(&shot));

    yard.World_.removeRigidBody(&shot);
    EXPECT_EQ(names(&shot), 0);
    // A manifold belongs to two bodies, so dropping the shot's must lower the wall's count as
    // well.
    EXPECT_EQ(yard.Dispatcher.ManifoldCount(*target), names(target->Object));
    // Forget needs the body, so it comes before the reset. The step after it is the one in which
    // Bullet releases old predictive manifolds, now with the ball's memory gone.
    yard.Dispatcher.Forget(*bullet);
    bullet.reset();
    yard.World_.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    EXPECT_EQ(yard.Dispatcher.ManifoldCount(*target), names(target->Object));
    yard.World_.removeRigidBody(target->Object);
    EXPECT_EQ(yard.Dispatcher.getNumManifolds(), 0);
}

// Bullet's list removal moves the last entry into the gap: taking B out of A B C D leaves A D C.
// The order therefore depends on the whole history of changes, which is why the lists are compared
// after each one.
TEST(DynamicsWorld, BodiesLeaveTheNonStaticListInTheOrderBulletsOwnRemovalLeavesIt) {
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    Yard<DynamicsWorld> ours;
    Yard<btDiscreteDynamicsWorld> plain;
    // The same 120 bodies in each world: dynamic, kinematic and static; most of ours with a
    // PhysicsBody behind them (the engine's case), every seventh without (Bullet's own walk).
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<std::unique_ptr<btRigidBody>> bare[2];
    // Counterparts share an index: raw[0][i] and raw[1][i] are the same body in the two worlds,
    // whichever container owns them.
    std::vector<btRigidBody*> raw[2];
    for (int i = 0; i < 120; ++i) {
        // The divisors overlap to give mixed kinds: 5 is static, 7 has no PhysicsBody, 11 is
        // kinematic with mass, and 35 is static without a PhysicsBody.
        const float mass = i % 5 == 0 ? 0.0f : 1.0f;
        for (int side = 0; side < 2; ++side) {
            btRigidBody* body = nullptr;
            if (side == 0 && i % 7 != 0) {
                bodies.push_back(std::make_unique<PhysicsBody>(&box));
                body = bodies.back()->Object;
                body->setUserPointer(bodies.back().get());
            } else {
                bare[side].push_back(std::make_unique<btRigidBody>(mass, nullptr, &box));
                body = bare[side].back().get();
            }
            btVector3 inertia(0, 0, 0);
            box.calculateLocalInertia(mass, inertia);
            body->setMassProps(mass, inertia);
            if (i % 11 == 0) {
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            } else if (mass == 0.0f) {
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            }
            // Ten to a row, 1.5 m apart, so the 1 m boxes start with gaps between them: body 37
            // sits at x = 10.5, y = 4.5.
            body->getWorldTransform().setOrigin(btVector3(i % 10 * 1.5f, i / 10 * 1.5f, 0.0f));
            raw[side].push_back(body);
        }
    }
    // The worlds hold different pointers, so each entry of ours is first turned into its index in
    // raw, then its counterpart is expected at the same place in the plain list. A failed ASSERT
    // leaves only this lambda; the test itself carries on.
    auto same = [&](const char* when, int k) {
        const auto& a = ours.World_.getNonStaticRigidBodies();
        const auto& b = plain.World_.getNonStaticRigidBodies();
        ASSERT_EQ(a.size(), b.size()) << when << " " << k;
        for (int i = 0; i < a.size(); ++i) {
            int index = -1;
            for (int j = 0; j < static_cast<int>(raw[0].size()); ++j) {
                index = raw[0][j] == a[i] ? j : index;
            }
            ASSERT_GE(index, 0);
            ASSERT_EQ(raw[1][index], b[i]) << when << " " << k << ": entry " << i << " differs";
            // The body that was moved into a gap must have its stored index updated too. Bodies
            // without a PhysicsBody have a null user pointer and are skipped.
            if (auto* body = static_cast<PhysicsBody*>(a[i]->getUserPointer())) {
                ASSERT_EQ(body->NonStaticIndex, i) << when << " " << k << ": a body forgot its place";
            }
        }
    };
    for (int i = 0; i < 120; ++i) {
        ours.World_.addRigidBody(raw[0][i], 1, -1);
        plain.World_.addRigidBody(raw[1][i], 1, -1);
    }
    same("after adding", 0);

    // Out and back in, in a shuffled order, with steps between: each body leaves twice.
    std::vector<int> order;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 120; ++i) {
            order.push_back(i);
        }
    }
    // The fixed seed repeats the same order on each run. A body's first visit takes it out and its
    // second puts it back, so all are in again when the loop ends.
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    std::vector<bool> in(120, true);
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        for (int side = 0; side < 2; ++side) {
            btDiscreteDynamicsWorld& world = side == 0 ? static_cast<btDiscreteDynamicsWorld&>(ours.World_)
                                                       : plain.World_;
            if (in[i]) {
                // Through either of Bullet's ways out.
                if (k % 2 == 0) {
                    world.removeRigidBody(raw[side][i]);
                } else {
                    world.removeCollisionObject(raw[side][i]);
                }
            } else {
                world.addRigidBody(raw[side][i]);
            }
            // Both worlds step at the same k, so later removals also hit bodies that have moved
            // and may be touching.
            if (k % 9 == 0) {
                world.stepSimulation(0.02f, 1, 0.02f);
            }
        }
        in[i] = !in[i];
        same("after a change", static_cast<int>(k));
        if (auto* body = static_cast<PhysicsBody*>(raw[0][i]->getUserPointer()); body && !in[i]) {
            EXPECT_EQ(body->NonStaticIndex, -1);
        }
    }
    // Empties both worlds while the bodies still exist, since the bodies are destroyed before the
    // worlds.
    for (int i = 0; i < 120; ++i) {
        for (int side = 0; side < 2; ++side) {
            if (in[i]) {
                (side == 0 ? static_cast<btDiscreteDynamicsWorld&>(ours.World_) : plain.World_).removeRigidBody(raw[side][i]);
            }
        }
    }
    EXPECT_EQ(ours.World_.getNonStaticRigidBodies().size(), 0);
    EXPECT_EQ(ours.World_.getNumCollisionObjects(), 0);
}
