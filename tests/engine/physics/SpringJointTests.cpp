/*
 * Checks the forces of a spring joint by running small scenes and looking at where the bodies end
 * up. Most tests build a ball held to the origin, step the world a fixed number of times, and
 * compare its distance or the joint's last force with a value worked out by hand. Between the
 * minimum and maximum distance the spring must give no force, and outside that range it pulls or
 * pushes back. Further tests cover a moving anchor, two free bodies, and joints or bodies that
 * come and go while running.
 */
#include "PhysicsTestContext.h"

#include "engine/physics/SpringJoint.h"

#include <glm/geometric.hpp>

namespace physics_test {
namespace {

using SpringJointTests = PhysicsTestContext;
using engine::physics::SpringJoint;

/// A 1 kg ball on a spring to the origin: a kinematic body there, or the world point itself.
struct Rig {
    // Both pointers refer to things the scene created; the rig does not free them.
    scene::Object* Ball = nullptr;
    SpringJoint* Joint = nullptr;
};

class SpringScene : public PhysicsTestContext {
protected:
    // Places the ball on the x axis at the given distance with a stiffness of 50 and a damper of
    // 2. Without a connected body the anchor pointer stays null, and the joint then holds the ball
    // to a world point.
    Rig Make(float start, float min, float max, bool connected, bool gravity = false) {
        Rig rig;
        engine::physics::Rigidbody* anchor = nullptr;
        if (connected) {
            scene::Object& post = Sphere("Post", glm::vec3(0.0f), 0.1f);
            post.SetLayer(7); // the post touches nothing
            // The post sits right where a strongly pulled ball may swing through. With contacts
            // on, a bounce off the post would change the distance the spring is tested for.
            World().SetLayerCollision(7, 0, false);
            World().SetLayerCollision(7, 7, false);
            Body(post).SetIsKinematic(true);
            anchor = &Body(post);
        }
        rig.Ball = &Sphere("Ball", glm::vec3(start, 0.0f, 0.0f), 0.1f);
        Body(*rig.Ball).SetUseGravity(gravity);
        rig.Joint = &rig.Ball->AddComponent<SpringJoint>();
        rig.Joint->Spring = 50.0f;
        rig.Joint->Damper = 2.0f;
        // An automatic anchor would be taken from where the ball starts, so the spring would begin
        // at length zero instead of at the start distance.
        rig.Joint->AutoConfigureConnectedAnchor = false;
        rig.Joint->MinDistance = min;
        rig.Joint->MaxDistance = max;
        rig.Joint->ConnectedBody = anchor;
        return rig;
    }
    // Measures from the world origin, which equals the spring's length only while the anchor stays
    // there. The test with the moving post measures from the post instead.
    float Distance(const Rig& rig) { return glm::length(Position(*rig.Ball)); }
};

TEST_F(SpringScene, TheSpringPullsOnlyOutsideItsSlackRange) {
    struct Case {
        const char* Name;
        float Start;
        bool Connected;
        float Low; // where the distance ends up
        float High;
        float FirstPull; // sign of the first step's force along +x: toward the anchor is negative
    };
    const Case cases[] = {
        {"inside the range, world anchor", 1.5f, false, 1.5f, 1.5f, 0.0f},
        {"inside the range, on a body", 1.5f, true, 1.5f, 1.5f, 0.0f},
        {"stretched", 4.0f, false, 1.0f, 2.0f + 1e-3f, -1.0f},
        {"stretched, on a body", 4.0f, true, 1.0f, 2.0f + 1e-3f, -1.0f},
        {"compressed", 0.5f, false, 1.0f - 1e-3f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Restart();
        const Rig rig = Make(c.Start, 1.0f, 2.0f, c.Connected);
        Step();
        // The sign is exactly zero for a zero force, so the cases inside the range demand no force
        // at all, not just a small one.
        EXPECT_EQ(glm::sign(rig.Joint->LastForce().x), c.FirstPull) << c.Name;
        int pushes = 0;
        for (int i = 0; i < 400; ++i) {
            Step();
            // The comparison adds 1 for each step with a force, which also catches a short push
            // that the final position would not show.
            pushes += glm::length(rig.Joint->LastForce()) > 0.0f;
        }
        EXPECT_GE(Distance(rig), c.Low) << c.Name;
        EXPECT_LE(Distance(rig), c.High) << c.Name;
        if (c.FirstPull == 0.0f) {
            EXPECT_EQ(pushes, 0) << c.Name << ": no force at all inside the range";
            EXPECT_EQ(Position(*rig.Ball), glm::vec3(c.Start, 0.0f, 0.0f)) << c.Name;
        }
    }
}

TEST_F(SpringScene, AHangingBodySettlesAtMaxDistancePlusItsWeightOverTheStiffness) {
    const Rig rig = Make(1.5f, 1.0f, 2.0f, false, true);
    // Moves the ball from the x axis to straight below the anchor, still inside the slack, so it
    // drops along y without swinging. It comes to rest where the spring carries its weight: 50 *
    // stretch = 9.81, a stretch of about 0.196 and a distance of about 2.196.
    rig.Ball->GetTransform().LocalPosition = glm::vec3(0.0f, -1.5f, 0.0f);
    Step(600);
    EXPECT_NEAR(Distance(rig), 2.0f + 9.81f / 50.0f, 2e-3f);
}

TEST_F(SpringScene, ABodyOnASpringFollowsAMovingKinematicAnchor) {
    const Rig rig = Make(1.5f, 1.0f, 2.0f, true, true);
    scene::Object& post = Find("Post");
    for (int i = 0; i < 250; ++i) {
        // Each step moves the post 0.06 m, so 250 steps carry it 15 m.
        post.GetTransform().LocalPosition.z += 3.0f * 0.02f; // carried along at 3 m/s
        Step();
    }
    EXPECT_NEAR(Position(post).z, 15.0f, 1e-3f);
    EXPECT_GT(Position(*rig.Ball).z, 12.0f) << "dragged along behind";
    EXPECT_LT(glm::length(Position(*rig.Ball) - Position(post)), 2.0f + 9.81f / 50.0f + 0.5f)
        << "held near the end of its slack (sag plus drag)";
}

TEST_F(SpringScene, BothConnectedBodiesArePulledEquallyAndOppositely) {
    scene::Object& a = Sphere("A", glm::vec3(-2.0f, 0.0f, 0.0f), 0.1f, 1.0f);
    scene::Object& b = Sphere("B", glm::vec3(2.0f, 0.0f, 0.0f), 0.1f, 3.0f);
    Body(a).SetUseGravity(false);
    Body(b).SetUseGravity(false);
    auto& joint = a.AddComponent<SpringJoint>();
    joint.ConnectedBody = &Body(b);
    joint.AutoConfigureConnectedAnchor = false;
    joint.MaxDistance = 1.0f;
    Step(5); // still closing in: they would meet and bounce later
    // Equal and opposite forces leave the total momentum at its starting value of zero. With
    // masses 1 and 3 the light ball must move three times as fast as the heavy one.
    const glm::vec3 momentum = Body(a).GetVelocity() * 1.0f + Body(b).GetVelocity() * 3.0f;
    EXPECT_NEAR(glm::length(momentum), 0.0f, 1e-4f);
    EXPECT_GT(Body(a).GetVelocity().x, 0.0f);
    EXPECT_LT(Body(b).GetVelocity().x, 0.0f);
}

TEST_F(SpringScene, AutoConfiguredAnchorStartsWhereTheBodyIsAndAJointAddedOrDestroyedAtRunTimeActsAtOnce) {
    scene::Object& ball = Sphere("Ball", glm::vec3(3.0f, 0.0f, 0.0f), 0.1f);
    Body(ball).SetUseGravity(false);
    // The ball is already being simulated when the joint is added, so this covers a joint that
    // joins a running world.
    Step(5);
    auto& joint = ball.AddComponent<SpringJoint>(); // world anchor, worked out at the next step
    joint.Spring = 100.0f;
    Step();
    EXPECT_EQ(joint.ConnectedAnchor, glm::vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(glm::length(joint.LastForce()), 0.0f);

    Body(ball).SetVelocity(glm::vec3(0.0f, 0.0f, 2.0f));
    Step(200);
    EXPECT_LT(std::abs(Position(ball).z), 0.25f)
        << "held near its start (2 m/s over sqrt(k/m) = 10/s: 0.2 m)";

    Scenes().Destroy(joint);
    // The same push as before, now without the joint. Fifty steps of 0.02 s at 2 m/s make about 2
    // m, well past the 0.25 m the spring allowed.
    Body(ball).SetVelocity(glm::vec3(0.0f, 0.0f, 2.0f));
    Step(50);
    EXPECT_GT(Position(ball).z, 1.5f) << "no joint: it drifts freely";
}

TEST_F(SpringScene, AConnectedBodyThatWentAwayLeavesTheJointIdle) {
    const Rig rig = Make(4.0f, 1.0f, 2.0f, true);
    // The ball starts 2 m beyond the maximum distance, so a joint that fell back to the world
    // origin would pull it at once. Staying at exactly 4 shows that it does nothing.
    Scenes().Destroy(Find("Post"));
    Step(50);
    EXPECT_EQ(Position(*rig.Ball), glm::vec3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(glm::length(rig.Joint->LastForce()), 0.0f);
}

} // namespace
} // namespace physics_test
