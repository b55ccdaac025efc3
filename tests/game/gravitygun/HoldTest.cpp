/*
 * Drives the gravity gun frame by frame and checks what happens to the boxes it has selected:
 * their summed mass, the overload flag, the springs they hang on, the pulling effects and the mass
 * bar. A test places boxes in front of the player, runs frames with the finger down through Hold,
 * lets go with Shoot, and then reads the player state, the selection list and the gravity point.
 * The events of a shot settle a frame later, so a Tick often follows Shoot before the checks. The
 * last test runs several seconds of physics to see that held boxes stay near a moving player.
 */
#include "GunTestContext.h"

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/ui/Progress.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gun_test {
namespace {

using HoldTest = GunTestContext;

// The cap applies to the sum and not to single objects: 4 + 4 + 4 = 12 is reported as 10. The
// overload starts at the limit itself, so 5 + 5 = 10 already raises it while 3 + 4 = 7 does not.
TEST_F(HoldTest, TheHeldMassIsCappedAtTheLimitWhichRaisesTheOverload) {
    struct Case {
        const char* Name;
        std::vector<float> Masses;
        float Mass;
        bool Overload;
    };
    const Case cases[] = {
        {"below the limit", {3.0f, 4.0f}, 7.0f, false},
        {"exactly the limit", {5.0f, 5.0f}, 10.0f, true},
        {"4, 4 and 4 over a limit of 10", {4.0f, 4.0f, 4.0f}, 10.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<scene::Object*> made;
        for (size_t i = 0; i < c.Masses.size(); ++i) {
            made.push_back(&Box("Crate" + std::to_string(i), {-1.0f + float(i), 0.3f, 2.5f}, c.Masses[i]));
        }
        Hold();
        // Objects beyond the limit are still selected; only the reported mass is cut.
        EXPECT_EQ(Selected(), c.Masses.size());
        EXPECT_FLOAT_EQ(PlayerState().CurentMass, c.Mass);
        EXPECT_EQ(Overloaded(), c.Overload);

        Shoot();
        Tick();
        EXPECT_EQ(PlayerState().CurentMass, 0.0f) << "the frame after the shot nothing is held";
        EXPECT_FALSE(Overloaded());
        // The boxes of this case must go before the next one, or they would be selected again and
        // add to its mass.
        for (scene::Object* object : made) {
            Scenes().Destroy(*object);
        }
    }
}

// Three boxes of 4 make 12, capped at 10. Switching one off leaves 8 and destroying another leaves
// 4, both under the limit, yet the flag holds until the shot ends the selection.
TEST_F(HoldTest, AnObjectSwitchedOffOrDestroyedStopsCountingButTheOverloadStaysUntilTheShot) {
    scene::Object& bomb = Box("Bomb", {-1.0f, 0.3f, 2.5f}, 4.0f);
    scene::Object& crate = Box("Crate", {0.0f, 0.3f, 2.5f}, 4.0f);
    Box("Barrel", {1.0f, 0.3f, 2.5f}, 4.0f);
    Hold();
    ASSERT_TRUE(Overloaded());

    bomb.SetActive(false); // it went off
    Hold();
    EXPECT_FLOAT_EQ(PlayerState().CurentMass, 8.0f);
    EXPECT_TRUE(Overloaded());

    Scenes().Destroy(crate);
    Tick();
    EXPECT_FLOAT_EQ(PlayerState().CurentMass, 4.0f);
    EXPECT_TRUE(Overloaded()) << "the flag only goes with the selection";
    // Entries of lost objects stay in the list, so its size is no count of what still has mass.
    EXPECT_EQ(Selected(), 3u);

    Shoot();
    Tick();
    EXPECT_FALSE(Overloaded());
}

TEST_F(HoldTest, ASelectedObjectHangsOnASpringAtTheGravityPointOnTheHeldLayer) {
    Progress::MassPowerLevel(1);
    scene::Object& crate = Box("Crate", {1.0f, 0.3f, 3.0f}, 2.0f);
    const glm::vec3 before = crate.GetTransform().GetPosition();
    Hold();

    EXPECT_EQ(crate.GetTransform().GetParent(), &PointObject().GetTransform());
    // The frame that hangs the crate may also move it a little, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(glm::length(crate.GetTransform().GetPosition() - before), 0.0f, 0.05f)
        << "it keeps its place in the world when it is hung";
    EXPECT_EQ(crate.GetLayer(), 9);
    SpringJoint* joint = Joint(crate);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(Selection()->SelectedTargets[0].SpringJoint.Get(), joint);
    EXPECT_EQ(joint->Spring, 60.0f);
    EXPECT_EQ(joint->Damper, 4.0f);
    EXPECT_FALSE(joint->AutoConfigureConnectedAnchor);
    EXPECT_EQ(joint->Anchor, glm::vec3(0.0f));
    EXPECT_EQ(joint->ConnectedAnchor, glm::vec3(0.0f));
    EXPECT_EQ(joint->MinDistance, 0.0f);
    EXPECT_EQ(joint->MaxDistance, 0.3f);
    EXPECT_EQ(joint->ConnectedBody.Get(), Point().Rigidbody.Get());

    const float start =
        glm::length(crate.GetTransform().GetPosition() - PointObject().GetTransform().GetPosition());
    Hold(100);
    const float now =
        glm::length(crate.GetTransform().GetPosition() - PointObject().GetTransform().GetPosition());
    EXPECT_LT(now, 0.8f) << "pulled in from " << start << " m";
    // A hundred further frames must reuse the spring made in the first one, not add another each
    // frame.
    EXPECT_EQ(crate.GetComponents<SpringJoint>().size(), 1u);
}

// The swing is selected but keeps its own spring, parent and layer, and its entry holds no joint.
// Taking it over would tear it from the place where the level hung it.
TEST_F(HoldTest, AnObjectThatAlreadyHasASpringIsLeftAsItIsAlsoWhenListedTwice) {
    scene::Object& swing = Box("Swing", {0.0f, 0.3f, 2.5f}, 1.0f);
    SpringJoint& own = swing.AddComponent<SpringJoint>(); // hung by the level itself
    own.ConnectedAnchor = swing.GetTransform().GetPosition();
    scene::Object& crate = Box("Crate", {1.0f, 0.3f, 2.5f}, 1.0f);
    Hold();
    ASSERT_EQ(Selected(), 2u);
    // The same collider listed once more, as a second pass would.
    Selection()->SelectedTargets.push_back(Selection()->SelectedTargets[1]);
    // With its joint cleared, the copy looks like an entry that was not hung yet. Only the spring
    // already on the crate can stop a second one from being added.
    Selection()->SelectedTargets[2].SpringJoint.Reset();
    Tick();

    EXPECT_EQ(swing.GetComponents<SpringJoint>().size(), 1u);
    EXPECT_EQ(swing.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(swing.GetLayer(), TargetLayer);
    EXPECT_FALSE(Selection()->SelectedTargets[0].SpringJoint);
    EXPECT_EQ(crate.GetComponents<SpringJoint>().size(), 1u);
    EXPECT_FALSE(Selection()->SelectedTargets[2].SpringJoint);
}

// The box is selected as usual but stays on its layer without a spring. The missing body is met in
// several frames, and the log must still hold the message once.
TEST_F(HoldTest, AGravityPointWithoutABodyHangsNothingAndSaysSoOnce) {
    Point().Rigidbody.Reset();
    scene::Object& crate = Box("Crate", {0.0f, 0.3f, 2.5f}, 1.0f);
    Hold();
    Tick();
    Tick();
    EXPECT_EQ(Selected(), 1u);
    EXPECT_EQ(Joint(crate), nullptr) << "a spring to nothing would pull it to the world's origin";
    EXPECT_EQ(crate.GetLayer(), TargetLayer);
    int told = 0;
    for (const std::string& line : Log.Lines()) {
        // The comparison adds 1 for a matching line and 0 for another.
        told += line.find("has no Rigidbody to hang objects on") != std::string::npos;
    }
    EXPECT_EQ(told, 1);
}

TEST_F(HoldTest, ThePullingEffectsShowWhileTheFingerIsDownButNotOnTheWayToTheLift) {
    scene::Object& pullA = *Scenes().FindObject("Player/GravityPoint/PullA");
    scene::Object& pullB = *Scenes().FindObject("Player/GravityPoint/PullB");
    auto& flash =
        *Scenes().FindObject("Player/GravityPoint/Flash")->GetComponent<engine::render::ParticleSystem>();
    Hold();
    EXPECT_TRUE(pullA.ActiveSelf());
    EXPECT_TRUE(pullB.ActiveSelf());
    EXPECT_TRUE(Point().IsActive);
    EXPECT_FALSE(flash.IsPlaying());

    Shoot();
    EXPECT_FALSE(pullA.ActiveSelf());
    EXPECT_FALSE(Point().IsActive);
    EXPECT_TRUE(flash.IsPlaying()) << "the shot flash plays with nothing held too";

    // The component on some entity is enough to mark the ride; this one has no tie to the player
    // object. The next Hold has the finger down again and still shows nothing.
    const engine::ecs::Entity riding = World.NewEntity();
    World.Get<MoveToLiftComponent>(riding);
    Hold();
    EXPECT_FALSE(pullA.ActiveSelf()) << "riding to the lift";
    EXPECT_FALSE(pullB.ActiveSelf());
    EXPECT_FALSE(Point().IsActive);
}

// The flag is changed only together with effect objects. With the list empty, a value set by hand
// survives both a plain frame and a shot, which would otherwise clear it.
TEST_F(HoldTest, WithoutEffectObjectsThePullingFlagKeepsItsValue) {
    Point().GravityPointPreparationFX.clear();
    Point().IsActive = true;
    Tick();
    EXPECT_TRUE(Point().IsActive);
    Scenes().Destroy(*Scenes().FindObject("Player/GravityPoint/Flash"));
    Shoot(); // a flash that is gone is not played
    EXPECT_TRUE(Point().IsActive);
}

// Each frame closes a share of the remaining gap, here 5 x 0.02 = 0.1. After about a hundred
// frames 0.9^100 of the gap is left, far below the tolerance of 0.001.
TEST_F(HoldTest, TheMassBarEasesTowardsTheHeldFractionOfTheLimit) {
    scene::Object& crate = Box("Crate", {0.0f, 0.3f, 2.5f}, 5.0f); // half of the limit of 10
    ASSERT_EQ(MassBar().FillAmount, 0.0f);
    Hold();
    EXPECT_FLOAT_EQ(MassBar().FillAmount, 0.05f) << "0 + (0.5 - 0) x 5 x 0.02";
    Hold(100);
    EXPECT_NEAR(MassBar().FillAmount, 0.5f, 1e-3f);

    Shoot();
    Tick(); // nothing held from here on
    EXPECT_LT(MassBar().FillAmount, 0.5f);
    Wait(100);
    EXPECT_NEAR(MassBar().FillAmount, 0.0f, 1e-3f);

    // 100 x 0.02 = 2 would carry the bar from 0 to 1.0, past its target of 0.5. Taken as 1, the
    // factor lands on the target in a single frame.
    Config.UISliderSpeed = 100.0f; // a factor above 1 is taken as 1: no overshoot
    Scenes().Destroy(crate);
    Box("Another", {0.0f, 0.3f, 2.5f}, 5.0f);
    Hold();
    EXPECT_FLOAT_EQ(MassBar().FillAmount, 0.5f);
}

// A held mass of 5 would move the bar to 0.05 in the first frame, so a fill of exactly 0 shows
// that it was not touched.
TEST_F(HoldTest, WithoutTheGameScreenOrItsBarTheBarIsLeftAlone) {
    Box("Crate", {0.0f, 0.3f, 2.5f}, 5.0f);
    Ui().GameScreen.Reset();
    Hold();
    EXPECT_EQ(MassBar().FillAmount, 0.0f);
    Scenes().Destroy(MassBar().GetObject());
    Hold();
    EXPECT_FLOAT_EQ(PlayerState().CurentMass, 5.0f) << "the gun works on";
}

// The radius is still 0 after the frame in which the point starts, so code that reads it that
// early gets no reach.
TEST_F(HoldTest, TheGravityPointTakesTheGunRadiusOneFrameAfterItStarts) {
    Config.GunRadius = 4.5f;
    Tick(); // it starts here
    EXPECT_EQ(Point().Radius(), 0.0f);
    Tick();
    EXPECT_EQ(Point().Radius(), 4.5f);
}

} // namespace
} // namespace gun_test

namespace gun_test {
namespace {

using HangTest = GunTestContext;

// Largest distance from the gravity point and largest speed of the bodies now.
std::pair<float, float> Spread(const std::vector<scene::Object*>& boxes, const glm::vec3& point) {
    // Both maxima start at 0, so an empty list gives {0, 0}, and the two may come from different
    // boxes. Each box needs a Rigidbody, since it is used without a check.
    float distance = 0.0f;
    float speed = 0.0f;
    for (scene::Object* box : boxes) {
        distance = std::max(distance, glm::length(box->GetTransform().GetPosition() - point));
        speed = std::max(speed, glm::length(box->GetComponent<Rigidbody>()->GetVelocity()));
    }
    return {distance, speed};
}

TEST_F(HangTest, ObjectsPulledFromTheEdgeOfTheRadiusSettleAtThePointAndStayWithItAsThePlayerMoves) {
    Config.GunRadius = 6.0f;
    std::vector<scene::Object*> boxes;
    for (int i = 0; i < 4; ++i) {
        // The boxes stand at x from -1.5 to 1.5 with masses 1, 2, 3 and 1, 7 in all.
        boxes.push_back(&Box("Far" + std::to_string(i), {-1.5f + float(i), 0.3f, 6.8f}, 1.0f + float(i % 3)));
    }
    Hold(125); // 2.5 s
    ASSERT_EQ(Selected(), 4u);
    auto [settled, drift] = Spread(boxes, PointObject().GetTransform().GetPosition());
    EXPECT_LT(settled, 1.2f) << "hanging together at the point";
    EXPECT_LT(drift, 1.0f) << "no longer swinging hard";

    scene::Object& player = *Scenes().FindObject("Player");
    float worst = 0.0f;
    float yaw = 0.0f;
    for (int f = 0; f < 250; ++f) {
        if (f < 125) {
            // 5 m/s is 0.1 m a frame, 12.5 m over the first 125 frames. The transform is set
            // before Hold so that the same frame already pulls towards the new point.
            player.GetTransform().LocalPosition += player.GetTransform().Forward() * 5.0f * Frame; // running
        } else {
            // 3.6 degrees a frame, 450 over the second half, so the point swings round the player
            // more than once.
            yaw += 180.0f * Frame; // turning on the spot
            player.GetTransform().LocalRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        }
        Hold();
        const float spread = Spread(boxes, PointObject().GetTransform().GetPosition()).first;
        ASSERT_TRUE(std::isfinite(spread));
        // Keeps the worst frame, because a box flung out and pulled back would pass a check made
        // only at the end.
        worst = std::max(worst, spread);
    }
    EXPECT_LT(worst, 1.5f) << "carried along, neither flung off nor left behind";
    Hold(75);
    EXPECT_LT(Spread(boxes, PointObject().GetTransform().GetPosition()).second, 1.0f) << "at rest again";
}

} // namespace
} // namespace gun_test
