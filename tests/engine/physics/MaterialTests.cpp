/*
 * Checks that friction, bounciness and rolling friction set on colliders show up in how bodies
 * move. Each test sets up a floor and a body, lets the simulation run and compares distance, speed
 * or height with what the surface values predict. Bodies that are to slide or roll get two steps
 * to settle first, and only then their speed.
 */
#include "PhysicsTestContext.h"

#include <cmath>

namespace physics_test {
namespace {

using MaterialTests = PhysicsTestContext;
using namespace engine::physics;

constexpr float G = 9.81f;

TEST_F(MaterialTests, ABoxSlidAlongTheFloorStopsWhereTheGripOfBothSurfacesSays) {
    struct Case {
        float Box;
        float Floor;
        float Grip; // the geometric mean of the two
    };
    // For example, sqrt(0.2 × 0.8) = 0.4 and sqrt(1.0 × 0.25) = 0.5. The unequal pairs tell this
    // rule from a plain average, which would give 0.5 and 0.625.
    const Case cases[] = {{0.6f, 0.6f, 0.6f}, {0.2f, 0.8f, 0.4f}, {1.0f, 0.25f, 0.5f}};
    const float speed = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.Box << " on floor " << c.Floor);
        Scenes().DestroyAll();
        Floor(200.0f).GetComponent<BoxCollider>()->SetFriction(c.Floor);
        scene::Object& box = Box("Box", glm::vec3(0.0f, 0.25f, 0.0f), glm::vec3(0.5f));
        box.GetComponent<BoxCollider>()->SetFriction(c.Box);
        Step(2); // settled on the floor
        Body(box).SetVelocity(glm::vec3(speed, 0.0f, 0.0f));
        // The weakest grip, 0.4, needs 10 / (0.4 × 9.81) = 2.5 s to stop the box, about half of
        // these 250 steps.
        Step(250);
        // v² / (2 μ g): 8.5 m at 0.6.
        const float expected = speed * speed / (2.0f * c.Grip * G);
        EXPECT_NEAR(Position(box).x, expected, expected * 0.08f);
        EXPECT_LT(glm::length(Body(box).GetVelocity()), 0.05f) << "at rest";
    }
}

TEST_F(MaterialTests, WithoutFrictionABoxSlidesOnAndBouncinessSetsTheRebound) {
    Floor(200.0f).GetComponent<BoxCollider>()->SetFriction(0.0f);
    scene::Object& slider = Box("Slider", glm::vec3(0.0f, 0.25f, 0.0f), glm::vec3(0.5f));
    Step(2);
    Body(slider).SetVelocity(glm::vec3(10.0f, 0.0f, 0.0f));
    Step(100);
    EXPECT_NEAR(Body(slider).GetVelocity().x, 10.0f, 0.1f) << "one frictionless surface is enough";

    // Dropped 2 m: by default it barely comes up again; at 0.8 on both it keeps 0.8 of its speed.
    const struct {
        float Bounciness;
        // Height goes with the square of the speed, so keeping 0.8 of it gives 2 × 0.64 = 1.28 m,
        // accepted from 1.09 to 1.41. At 0.1 the rise is about 0.02 m.
        float MinRise;
        float MaxRise;
    } drops[] = {{0.1f, 0.0f, 0.05f}, {0.8f, 2.0f * 0.64f * 0.85f, 2.0f * 0.64f * 1.1f}};
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.Bounciness);
        Scenes().DestroyAll();
        Floor().GetComponent<BoxCollider>()->SetBounciness(drop.Bounciness);
        scene::Object& ball = Sphere("Ball", glm::vec3(0.0f, 2.25f, 0.0f), 0.25f);
        ball.GetComponent<SphereCollider>()->SetBounciness(drop.Bounciness);
        Body(ball).SetContinuousCollision(false);
        float peak = 0.0f;
        bool landed = false;
        for (int i = 0; i < 150; ++i) {
            Step();
            // The first upward speed marks the bounce. Until then the height is not recorded, or
            // the 2 m drop itself would count as the peak.
            landed = landed || Body(ball).GetVelocity().y > 0.0f;
            if (landed) {
                // Less the radius, so this is the gap under the ball.
                peak = std::max(peak, Position(ball).y - 0.25f);
            }
        }
        EXPECT_GE(peak, drop.MinRise);
        EXPECT_LE(peak, drop.MaxRise);
    }
}

TEST_F(MaterialTests, RollingFrictionStopsABallThatWouldRollOn) {
    Floor(200.0f);
    scene::Object& free = Sphere("Free", glm::vec3(0.0f, 0.25f, 0.0f), 0.25f);
    scene::Object& braked = Sphere("Braked", glm::vec3(0.0f, 0.25f, 5.0f), 0.25f);
    braked.GetComponent<SphereCollider>()->SetRollingFriction(0.05f);
    for (scene::Object* ball : {&free, &braked}) {
        // With angular drag left on, the free ball would lose spin as well and the two would be
        // harder to tell apart.
        Body(*ball).SetAngularDrag(0.0f);
    }
    Step(2);
    for (scene::Object* ball : {&free, &braked}) {
        Body(*ball).SetVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    }
    Step(250);
    // Friction turns the push into rolling, which leaves a solid ball 5/7 of its 4 m/s, about 2.9,
    // well above this limit.
    EXPECT_GT(glm::length(Body(free).GetVelocity()), 1.0f) << "a ball rolls without rolling friction";
    EXPECT_LT(glm::length(Body(braked).GetVelocity()), 0.05f);
    EXPECT_LT(Position(braked).x, Position(free).x);
}

TEST_F(MaterialTests, CodeGetsValuesClampedToTheLimitsAndAChangeReachesABodyInTheSimulation) {
    Floor(200.0f);
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.25f, 0.0f), glm::vec3(0.5f));
    BoxCollider& collider = *box.GetComponent<BoxCollider>();
    collider.SetFriction(-1.0f);
    EXPECT_EQ(collider.GetFriction(), 0.0f);
    collider.SetBounciness(3.0f);
    EXPECT_EQ(collider.GetBounciness(), 1.0f);
    collider.SetRollingFriction(NAN);
    // NaN cannot be clamped, so the setter leaves the earlier value, here 0, in place.
    EXPECT_EQ(collider.GetRollingFriction(), 0.0f) << "kept";
    collider.SetBounciness(0.1f);
    Step(2);
    Body(box).SetVelocity(glm::vec3(10.0f, 0.0f, 0.0f));
    Step(25);
    EXPECT_NEAR(Body(box).GetVelocity().x, 10.0f, 0.1f) << "frictionless while simulated";
    // Set while the box is sliding. To lose 10 m/s within the next 100 steps, 2 s, the grip has to
    // be at least 0.51 for nearly all of that time.
    collider.SetFriction(0.6f);
    Step(100);
    EXPECT_LT(glm::length(Body(box).GetVelocity()), 0.05f) << "the change of grip applies at once";
}

} // namespace
} // namespace physics_test
