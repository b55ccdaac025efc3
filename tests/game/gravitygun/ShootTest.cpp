/*
 * Checks how the gravity gun lets go of what it holds: by a shot, by the end of play, and after
 * the gravity point has lost its body. Boxes are placed in front of the player and collected with
 * Hold, then one gun run with the finger lifted releases them. Where exact values matter,
 * StepPhysics and RunGun are called separately, so a velocity or position is read with no physics
 * step between the release and the check. A released object is recognised by its lost joint and
 * parent, zero drag and layer 8.
 */
#include "GunTestContext.h"

#include "game/ui/Progress.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace gun_test {
namespace {

using ShootTest = GunTestContext;

// The tolerance bounds the length of the whole difference, not each axis. The comparison is
// strict, so a tolerance of 0 would fail even for equal vectors.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

TEST_F(ShootTest, EveryHeldObjectLeavesAlongTheGunsAxisAtTheSameSpeed) {
    Progress::ShootPowerLevel(3); // 20 + 5 × 3 = 35
    scene::Object& player = *Scenes().FindObject("Player");
    player.GetTransform().LocalRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    // The masses differ by a factor of four, so a launch whose speed depended on mass would miss
    // the common 35 for at least one crate.
    std::vector<scene::Object*> crates = {&Box("Light", {-1.0f, 0.3f, 2.5f}, 1.0f),
                                          &Box("Heavy", {1.0f, 0.3f, 3.0f}, 4.0f)};
    Hold(20);
    ASSERT_EQ(Selected(), 2u);
    // Positions are recorded after this step, so the gun run is all that lies between them and the
    // check that each crate leaves from where it hung.
    StepPhysics();
    std::vector<glm::vec3> held;
    for (scene::Object* crate : crates) {
        held.push_back(crate->GetTransform().GetPosition());
    }
    RunGun(false, true);

    const glm::vec3 axis = PointObject().GetTransform().Forward();
    // The player's 30 degree turn must have reached the gravity point: sin 30° = 0.5. Without it
    // the axis would be plain z and the velocity check could not tell the gun's axis from the
    // world's.
    EXPECT_NEAR(axis.x, 0.5f, 1e-5f);
    for (size_t i = 0; i < crates.size(); ++i) {
        scene::Object& crate = *crates[i];
        SCOPED_TRACE(crate.Name);
        ExpectNear(Body(crate).GetVelocity(), axis * 35.0f, 1e-3f, "velocity");
        EXPECT_EQ(crate.GetTransform().GetParent(), nullptr);
        ExpectNear(crate.GetTransform().GetPosition(), held[i], 1e-4f, "it leaves from where it hung");
        EXPECT_EQ(Body(crate).GetDrag(), 0.0f);
        EXPECT_EQ(crate.GetLayer(), 8);
        EXPECT_EQ(Joint(crate), nullptr);
    }
    EXPECT_EQ(Selection(), nullptr);

    Tick();
    for (scene::Object* crate : crates) {
        // The crates are free bodies by now, so a full frame may cost them a little speed; 30 of
        // the 35 must remain.
        EXPECT_GT(glm::dot(Body(*crate).GetVelocity(), axis), 30.0f) << crate->Name << " flies on";
    }
    EXPECT_EQ(PlayerState().CurentMass, 0.0f);
}

TEST_F(ShootTest, AnEntryWithoutASpringLaunchesNothingAndADestroyedBodyIsSkipped) {
    scene::Object& swing = Box("Swing", {-1.0f, 0.3f, 2.5f}, 1.0f);
    swing.AddComponent<SpringJoint>().ConnectedAnchor = swing.GetTransform().GetPosition(); // the level's own
    scene::Object& gone = Box("Gone", {0.0f, 0.3f, 2.5f}, 1.0f);
    scene::Object& crate = Box("Crate", {1.0f, 0.3f, 2.5f}, 1.0f);
    Hold(); // once: the swing stays on the target layer and would be listed again every frame
    Wait(9);
    ASSERT_EQ(Selected(), 3u);
    // Destroyed while still selected, so the shot meets an entry whose body no longer exists and
    // must still reach the crate.
    Scenes().Destroy(gone);
    Shoot();

    // A bound rather than zero, since the swing still hangs on its own spring; it lies far below
    // the 20 of a shot.
    EXPECT_LT(glm::length(Body(swing).GetVelocity()), 1.0f) << "no joint of the gun's: no shot";
    EXPECT_EQ(swing.GetLayer(), TargetLayer);
    EXPECT_EQ(swing.GetComponents<SpringJoint>().size(), 1u) << "the level's own spring stays";
    EXPECT_EQ(crate.GetLayer(), 8);
    // 20 is the base speed, 20 + 5 × 0 at power level 0.
    EXPECT_NEAR(glm::length(Body(crate).GetVelocity()), 20.0f, 1e-3f);
    EXPECT_EQ(Selection(), nullptr) << "every entry goes with the shot";
}

TEST_F(ShootTest, LiftingTheFingerWithNothingHeldChangesNothingHere) {
    scene::Object& crate = Box("Crate", {0.0f, 0.3f, 2.5f}, 1.0f);
    Shoot();
    EXPECT_EQ(Selection(), nullptr);
    // Still on the target layer rather than on 8, the layer of a released object.
    EXPECT_EQ(crate.GetLayer(), TargetLayer);
    EXPECT_LT(glm::length(Body(crate).GetVelocity()), 1.0f);
}

TEST_F(ShootTest, AWinOrALossDropsWhatIsHeldInItsFirstFrameWithoutAPush) {
    for (GameState end : {GameState::Win, GameState::Lose}) {
        SCOPED_TRACE(end == GameState::Win ? "win" : "lose");
        // The pass before left the state at its end value, and the crate has to be picked up
        // during play.
        Runtime.GameState = GameState::Play;
        scene::Object& crate = Box("Crate", {0.0f, 0.3f, 2.5f}, 1.0f);
        Hold(40);
        ASSERT_TRUE(Joint(crate));
        const glm::vec3 hanging = crate.GetTransform().GetPosition();

        Runtime.GameState = end;
        StepPhysics();
        // Read after the physics step and before the gun runs, so it already holds this step's
        // change and the later comparison can be exact.
        const glm::vec3 falling = Body(crate).GetVelocity();
        RunGun(true, true); // even with the finger just lifted: no shot outside play
        EXPECT_EQ(Selection(), nullptr);
        EXPECT_EQ(Joint(crate), nullptr);
        EXPECT_EQ(crate.GetTransform().GetParent(), nullptr);
        EXPECT_EQ(crate.GetLayer(), 8);
        EXPECT_EQ(Body(crate).GetDrag(), 0.0f);
        EXPECT_EQ(Body(crate).GetVelocity(), falling) << "it keeps what it had";
        // The position was taken before the physics step, so one step of movement is allowed for.
        EXPECT_LT(glm::length(crate.GetTransform().GetPosition() - hanging), 0.1f);
        Tick();
        EXPECT_EQ(PlayerState().CurentMass, 0.0f);
        // The next pass puts its own crate in the same place, so this one has to be gone.
        Scenes().Destroy(crate);
    }
}

TEST_F(ShootTest, WithTheGravityPointsBodyGoneTheObjectsAreLetGoWithoutAPush) {
    scene::Object& crate = Box("Crate", {0.0f, 0.3f, 2.5f}, 1.0f);
    Hold(10);
    ASSERT_TRUE(Joint(crate));
    // Just the body component goes; the gravity point object stays, and the crate's joint is left
    // for the gun to clean up.
    PointObject().GetManager().Destroy(*PointObject().GetComponent<Rigidbody>());
    StepPhysics();
    const glm::vec3 swinging = Body(crate).GetVelocity();
    RunGun(false, true);
    EXPECT_EQ(Joint(crate), nullptr);
    EXPECT_EQ(crate.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(crate.GetLayer(), 8);
    // Compared exactly, as a tolerance would hide a weak push.
    EXPECT_EQ(Body(crate).GetVelocity(), swinging);
}

} // namespace
} // namespace gun_test
