/*
 * Checks how rigid bodies move, collide, sleep and enter or leave the simulation. Each test builds
 * its objects with the fixture's helpers, sets body properties, runs a number of 0.02 s steps and
 * compares positions, velocities or recorded contacts with values worked out by hand. Tests that
 * run several cases either restart the engine or destroy their object in between, so that one case
 * cannot disturb the next. Several checks deliberately come before the next step, because they
 * test that a change shows at once.
 */
#include "PhysicsTestContext.h"

#include "engine/physics/Physics.h"

#include <glm/geometric.hpp>

#include <cstring>

namespace physics_test {
namespace {

using RigidbodyTests = PhysicsTestContext;
using engine::physics::Collider;
using engine::physics::ForceMode;
using engine::physics::Rigidbody;
using engine::physics::RigidbodyConstraints;

/// FNV-1a over the bits of every object's position and rotation, in creation order.
uint64_t HashPoses(scene::SceneManager& scenes) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](float value) {
        // Hashing the raw bits makes the comparison exact: even 0.0 and -0.0 count as different.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Bytes go in from the lowest up by value, whatever the machine's byte order: 1.0f is
            // 0x3F800000 and gives 00, 00, 80, 3F.
            hash = (hash ^ ((bits >> (8 * i)) & 0xFFu)) * 1099511628211ull;
        }
    };
    // The hash depends on the order of the objects as well as on their poses, so both runs have to
    // list them alike.
    for (scene::Object* object : scenes.AllObjects()) {
        const glm::vec3 p = object->GetTransform().GetPosition();
        const glm::quat q = object->GetTransform().GetRotation();
        mix(p.x), mix(p.y), mix(p.z), mix(q.w), mix(q.x), mix(q.y), mix(q.z);
    }
    return hash;
}

TEST_F(RigidbodyTests, TwoRunsOfTheSameSceneGiveTheSameTrace) {
    auto run = [&] {
        Restart();
        // The contact list is a static that outlives the engine; without this the second trace
        // would also hold the first run's contacts.
        Contacts().clear();
        Floor();
        // A tilted heap: boxes tumble into each other, so the trace depends on every detail.
        for (int i = 0; i < 40; ++i) {
            // Eight layers of five, by integer division: box 7 gets x = 2 * 0.7 - 1.4 = 0, y = 1 +
            // 1 * 1.1 = 2.1, z = 0.3 and a width of 0.75.
            scene::Object& box = Box("Box" + std::to_string(i),
                                     glm::vec3((i % 5) * 0.7f - 1.4f, 1.0f + (i / 5) * 1.1f, (i % 3) * 0.3f),
                                     glm::vec3(0.6f + 0.05f * (i % 4), 0.5f, 0.7f));
            box.GetTransform().SetEulerAngles(glm::vec3(10.0f * (i % 7), 25.0f * i, 5.0f * (i % 3)));
            box.AddComponent<ContactRecorder>();
        }
        Step(200);
        std::vector<std::string> trace;
        for (const Contact& contact : Contacts()) {
            // With the step number in the text, a contact that comes one step late in the second
            // run is a difference even if the order is the same.
            trace.push_back(std::to_string(contact.Step) + " " + contact.Self + "<" + contact.Other);
        }
        return std::make_pair(HashPoses(Scenes()), trace);
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two empty traces would be equal too, so this makes sure there was something to compare.
    EXPECT_GT(first.second.size(), 40u) << "the heap collided";
}

TEST_F(RigidbodyTests, ForceModesChangeTheVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode Mode;
        float Mass;
        glm::vec3 Vector;
        glm::vec3 Velocity; // after one step
    };
    // Has to match the frame time that Step() passes to Tick.
    const float dt = 0.02f;
    // Only Force and Impulse divide by the mass, and only Force and Acceleration multiply by the
    // step: 10 / 2 * 0.02 = 0.1, 10 * 0.02 = 0.2, 4 / 2 = 2, and 3 as given.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, {10, 0, 0}, {10 / 2.0f * dt, 0, 0}},
        {ForceMode::Acceleration, 2.0f, {10, 0, 0}, {10 * dt, 0, 0}},
        {ForceMode::Impulse, 2.0f, {0, 0, 4}, {0, 0, 2}},
        {ForceMode::VelocityChange, 2.0f, {0, 3, 0}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        scene::Object& box = Box("Box", glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(1.0f), c.Mass);
        // Gravity would add to the velocity that is compared below.
        Body(box).SetUseGravity(false);
        Body(box).AddForce(c.Vector, c.Mode);
        Step();
        EXPECT_NEAR(glm::length(Body(box).GetVelocity() - c.Velocity), 0.0f, 1e-4f)
            << static_cast<int>(c.Mode);
        // A continuous force lasts for the one step only.
        Step();
        EXPECT_NEAR(glm::length(Body(box).GetVelocity() - c.Velocity), 0.0f, 1e-4f)
            << static_cast<int>(c.Mode);
        // Every case puts its box at the same place, so the old one has to go or the two would
        // overlap.
        Scenes().Destroy(box);
    }
}

TEST_F(RigidbodyTests, DragScalesTheVelocityByOneMinusDragTimesStepEachStep) {
    scene::Object& box = Box("Box", glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(1.0f));
    Body(box).SetUseGravity(false);
    Body(box).SetDrag(2.0f);
    Body(box).SetVelocity(glm::vec3(10.0f, 0.0f, 0.0f));
    Step(10);
    // Each step multiplies by 1 - 2 * 0.02 = 0.96, so ten steps leave 10 * 0.96^10 = 6.648.
    // Exponential decay would give 6.703, well outside the tolerance.
    EXPECT_NEAR(Body(box).GetVelocity().x, 10.0f * std::pow(1.0f - 2.0f * 0.02f, 10.0f), 1e-3f);
}

TEST_F(RigidbodyTests, FrozenAxesNeitherMoveNorTurn) {
    scene::Object& box = Box("Box", glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(1.0f));
    // X and Z stay free, so the push along z must still move the box. It acts 0.5 m to the side of
    // the centre and would turn the box about y if rotation were not frozen.
    Body(box).SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // An off-centre push would spin it; gravity would pull it down.
    Body(box).AddForceAtPosition(glm::vec3(0.0f, 0.0f, 50.0f), glm::vec3(0.5f, 5.0f, 0.0f),
                                 ForceMode::Impulse);
    Step(25);
    EXPECT_FLOAT_EQ(Position(box).y, 5.0f);
    EXPECT_GT(Position(box).z, 1.0f);
    EXPECT_NEAR(glm::length(Body(box).GetAngularVelocity()), 0.0f, 1e-6f);
    // A quaternion and its negative are the same rotation, so w may be 1 or -1 for a box that has
    // not turned.
    EXPECT_NEAR(std::abs(box.GetTransform().GetRotation().w), 1.0f, 1e-6f);
}

TEST_F(RigidbodyTests, KinematicAndDynamicSwitchBothWays) {
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(1.0f));
    Body(box).SetIsKinematic(true);
    Step(25);
    EXPECT_FLOAT_EQ(Position(box).y, 3.0f) << "kinematic: gravity does nothing";

    Body(box).SetIsKinematic(false);
    Step(25);
    EXPECT_LT(Position(box).y, 2.5f) << "dynamic again: it falls";

    Body(box).SetIsKinematic(true);
    // The height at which the fall was stopped; the body has to stay exactly there in spite of the
    // velocity set next.
    const float held = Position(box).y;
    Body(box).SetVelocity(glm::vec3(0.0f, -20.0f, 0.0f)); // ignored by a kinematic body
    Step(25);
    EXPECT_FLOAT_EQ(Position(box).y, held);
    Body(box).SetIsKinematic(false);
    Step(150);
    // At rest the centre is half the box's 1 m height above the floor's top at y = 0.
    EXPECT_NEAR(Position(box).y, 0.5f, 0.01f);
}

TEST_F(RigidbodyTests, AKinematicBodyMovedByItsTransformPushesDynamicBodiesAndKeepsThatVelocityWhenLetGo) {
    Floor();
    scene::Object& pusher = Box("Pusher", glm::vec3(-2.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    Body(pusher).SetIsKinematic(true);
    scene::Object& crate = Box("Crate", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    // The pusher covers 50 * 0.06 = 3 m, from x = -2 to 1. Its front face starts 1 m from the
    // crate's, so it reaches the crate about a third of the way along.
    for (int i = 0; i < 50; ++i) {
        pusher.GetTransform().LocalPosition.x += 3.0f * 0.02f; // 3 m/s, as an animation would
        Step();
    }
    // Nobody set this velocity: it comes from the written positions, 0.06 m in 0.02 s.
    EXPECT_NEAR(Body(pusher).GetVelocity().x, 3.0f, 1e-3f) << "the velocity of its move";
    EXPECT_GT(Position(crate).x, 0.5f) << "pushed along";
    // Two 1 m boxes that just touch have centres 1 m apart; 0.95 allows 5 cm of overlap.
    EXPECT_GT(Position(crate).x, Position(pusher).x + 0.95f) << "and not run through";

    Body(pusher).SetIsKinematic(false);
    // Read without a step in between, so the velocity must carry over at the switch itself.
    EXPECT_NEAR(Body(pusher).GetVelocity().x, 3.0f, 1e-3f) << "limp, it carries on";
}

TEST_F(RigidbodyTests, AWrittenTransformTeleportsTheBodyAndKeepsItsVelocity) {
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    Body(box).SetUseGravity(false);
    Body(box).SetVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    Step();
    // Puts x back to 0 after the first step had moved it to 0.02, so the final x tells a teleport
    // from a write that was only partly taken.
    box.GetTransform().LocalPosition = glm::vec3(0.0f, 0.0f, 50.0f);
    Step();
    EXPECT_NEAR(Position(box).z, 50.0f, 1e-5f);
    EXPECT_NEAR(Position(box).x, 0.02f, 1e-5f) << "one step of 1 m/s from the new place";
    EXPECT_NEAR(Body(box).GetVelocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTests, AFastBodyDoesNotTunnelThroughAThinWall) {
    struct Case {
        const char* Name;
        bool Sphere;
        bool Continuous;
        bool Stopped;
    };
    // At 60 m/s a shot moves 1.2 m per step. Unswept, it stands at x = 4.8 and then at 6.0, so it
    // is never inside the wall, which spans 4.9 to 5.1.
    const Case cases[] = {
        {"small sphere, swept", true, true, true},
        {"small box, swept", false, true, true},
        {"small sphere, not swept", true, false, false}, // shows what the sweep prevents
    };
    for (const Case& c : cases) {
        Restart();
        Box("Wall", glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(0.2f, 4.0f, 4.0f), 0.0f);
        scene::Object& shot =
            c.Sphere ? Sphere("Shot", glm::vec3(0.0f), 0.05f) : Box("Shot", glm::vec3(0.0f), glm::vec3(0.2f));
        Body(shot).SetUseGravity(false);
        Body(shot).SetContinuousCollision(c.Continuous);
        Body(shot).SetVelocity(glm::vec3(60.0f, 0.0f, 0.0f));
        Step(30);
        // One comparison serves both outcomes: short of the wall's middle must be true for the
        // swept shots and false for the other.
        EXPECT_EQ(Position(shot).x < 5.0f, c.Stopped) << c.Name << ": x = " << Position(shot).x;
    }
}

TEST_F(RigidbodyTests, ADeactivatedObjectLeavesTheSimulationUntilItIsActiveAgain) {
    scene::Object& floor = Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    Step(5);
    EXPECT_EQ(World().SimulatedObjectCount(), 2);

    floor.SetActive(false);
    // Checked before any step: deactivating takes the body out at once.
    EXPECT_EQ(World().SimulatedObjectCount(), 1);
    // Cast at x = 5, clear of the box, so only the floor could have been hit.
    EXPECT_FALSE(engine::physics::Physics::Raycast(glm::vec3(5.0f, 5.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f)))
        << "nothing is left under the ray";
    Step(20);
    EXPECT_LT(Position(box).y, 0.0f) << "the box falls where the floor was";

    box.SetActive(false);
    const glm::vec3 parked = Position(box);
    Step(20);
    EXPECT_EQ(Position(box), parked) << "an inactive body does not move";
    EXPECT_EQ(World().SimulatedObjectCount(), 0);

    floor.SetActive(true);
    // Written while the box is inactive; it has to start from here when it comes back, not from
    // where it was parked.
    box.GetTransform().LocalPosition = glm::vec3(0.0f, 2.0f, 0.0f);
    box.SetActive(true);
    Step(150);
    EXPECT_NEAR(Position(box).y, 0.5f, 0.01f) << "both back: it lands on the floor";
}

TEST_F(RigidbodyTests, ABodyTakenOutAndPutBackManyTimesAmongManyStillCollidesAndIsFoundAndTheOthersStillMove) {
    Floor();
    // 144 crates resting on the floor 2 m apart; the pooled box comes and goes in the gap at x = z = 0.
    std::vector<scene::Object*> crates;
    for (int i = 0; i < 144; ++i) {
        // A 12 by 12 grid on odd coordinates from -11 to 11: crate 13 stands at x = z = 1 * 2 - 11
        // = -9. The crates nearest the origin begin 0.5 m from it on each axis, which leaves room
        // for the pooled box's half width of 0.3.
        const glm::vec3 at((i % 12) * 2.0f - 11.0f, 0.5f, (i / 12) * 2.0f - 11.0f);
        crates.push_back(&Box("Crate" + std::to_string(i), at, glm::vec3(1.0f)));
    }
    scene::Object& pooled = Box("Pooled", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.6f));
    pooled.AddComponent<ContactRecorder>();
    pooled.SetActive(false);
    Step(60);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    auto hitName = [&](glm::vec3 from) {
        const auto hit = engine::physics::Physics::Raycast(from, down, 10.0f);
        return hit ? hit->Collider->GetObject().Name : std::string("nothing");
    };
    auto overlaps = [&](glm::vec3 at, scene::Object& object) {
        for (Collider* collider : engine::physics::Physics::OverlapSphere(at, 0.2f)) {
            if (&collider->GetObject() == &object) {
                return true;
            }
        }
        return false;
    };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The landing must be reported anew in each round, so contacts of earlier rounds must not
        // count.
        Contacts().clear();
        // Out of its pool as new: upright, still, 2 m up.
        pooled.GetTransform().LocalPosition = glm::vec3(0.0f, 2.0f, 0.0f);
        pooled.GetTransform().LocalRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        Body(pooled).SetVelocity(glm::vec3(0.0f));
        Body(pooled).SetAngularVelocity(glm::vec3(0.0f));
        pooled.SetActive(true);
        EXPECT_EQ(hitName(glm::vec3(0.0f, 5.0f, 0.0f)), "Pooled") << "a query sees the body as it comes";
        // Crates leave from all over the body lists, and another is lifted: it falls only if it
        // is still stepped.
        scene::Object& gone = *crates[(round * 37) % crates.size()];
        // Read before the crate is destroyed, as the reference must not be used afterwards.
        const glm::vec3 gonePlace = Position(gone);
        Scenes().Destroy(gone);
        // The vector has not changed size since the crate was picked, so the same expression gives
        // the same index. Erasing comes before the next pick, so the destroyed crate cannot be
        // chosen again. In round 4, 148 % 140 takes out crate 8 of the list and 217 % 139 lifts
        // number 78.
        crates.erase(crates.begin() + (round * 37) % crates.size());
        scene::Object& lifted = *crates[(round * 53 + 5) % crates.size()];
        const glm::vec3 restPlace = Position(lifted);
        lifted.GetTransform().LocalPosition = restPlace + glm::vec3(0.0f, 1.5f, 0.0f);
        Step(60);
        EXPECT_NEAR(Position(pooled).y, 0.3f, 0.02f) << "it lands on the floor";
        bool landed = false;
        // The box may touch other things as well, so any one contact with the floor is enough.
        for (const Contact& contact : ContactsOf("Pooled")) {
            landed = landed || contact.Other == "Floor";
        }
        EXPECT_TRUE(landed) << "its landing is reported";
        EXPECT_TRUE(overlaps(glm::vec3(0.0f, 0.3f, 0.0f), pooled));
        EXPECT_NEAR(Position(lifted).y, restPlace.y, 0.02f) << lifted.Name << " falls back";
        EXPECT_EQ(hitName(gonePlace + glm::vec3(0.0f, 3.0f, 0.0f)), "Floor") << "a destroyed crate is not found";

        pooled.SetActive(false);
        // Asked before the next step, so putting the body away must take effect on queries at
        // once.
        EXPECT_EQ(hitName(glm::vec3(0.0f, 5.0f, 0.0f)), "Floor") << "a body put away is not found";
        EXPECT_FALSE(overlaps(glm::vec3(0.0f, 0.3f, 0.0f), pooled));
        Step();
    }
    // The floor and the crates that are left, 115 in all; the pooled box is inactive and does not
    // count.
    EXPECT_EQ(World().SimulatedObjectCount(), 1 + 144 - 30);
    for (scene::Object* crate : crates) {
        EXPECT_NEAR(Position(*crate).y, 0.5f, 0.02f) << crate->Name << " stays at rest";
    }
}

// Every body settled: the step visits what woke or was written only, yet a hand that moves a
// sleeping body or hangs a static collider under one is seen at the next step.
TEST_F(RigidbodyTests, ASleepingBodyMovedByHandAndAStaticColliderHungUnderItAreSeenAtTheNextStep) {
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    scene::Object& post = Box("Post", glm::vec3(4.0f, 0.5f, 0.0f), glm::vec3(1.0f), 0.0f);
    Step(200);
    // The rest of the test is about a sleeping body, so it stops here if the box is still awake.
    ASSERT_TRUE(Body(box).IsSleeping());
    // Three at this point: floor, box and post.
    const int objects = World().SimulatedObjectCount();

    box.GetTransform().LocalPosition = glm::vec3(2.0f, 3.0f, 0.0f);
    Step();
    EXPECT_FALSE(Body(box).IsSleeping()) << "a teleport wakes it";
    Step(200);
    EXPECT_NEAR(Position(box).x, 2.0f, 0.01f);
    EXPECT_NEAR(Position(box).y, 0.5f, 0.01f) << "it fell from where it was put";
    ASSERT_TRUE(Body(box).IsSleeping());
    const glm::vec3 rest = Position(box);

    // Hung under the sleeping box, the post's collider becomes part of the box's body.
    post.GetTransform().SetParent(&box.GetTransform());
    // The change of parent is picked up during this step; the count and the attached body are read
    // after it.
    Step();
    EXPECT_EQ(World().SimulatedObjectCount(), objects - 1) << "the post's own static body went";
    EXPECT_EQ(post.GetComponent<engine::physics::BoxCollider>()->AttachedRigidbody(), &Body(box));
    Step(200);
    // The post's centre is 0.5 m up when it stands upright on the floor; the bound leaves 5 cm.
    EXPECT_GT(Position(post).y, 0.45f) << "the pair rests on the floor together";
    EXPECT_LT(glm::distance(Position(box), rest), 2.0f);
}

} // namespace
} // namespace physics_test
