#include "PhysicsTestContext.h"

namespace physics_test {
namespace {

using KinematicSleepTests = PhysicsTestContext;

/// A crate resting against a kinematic post (an enemy standing still): once the post stands, the
/// crate falls asleep like any resting body; when the post moves again it wakes and shoves it.
TEST_F(KinematicSleepTests, AStandingKinematicBodyLetsWhatRestsAgainstItSleep) {
    Floor();
    scene::Object& post = Box("Post", {0.0f, 1.0f, 0.0f}, {0.8f, 2.0f, 0.8f});
    Body(post).SetIsKinematic(true);
    Body(post).SetUseGravity(false);
    scene::Object& crate = Box("Crate", {0.9f, 0.5f, 0.0f}, glm::vec3(1.0f));
    Step(250); // 5 s: settled for longer than the two seconds a body needs to fall asleep
    EXPECT_TRUE(Body(crate).IsSleeping());

    // The post walks into the crate: it wakes, and is pushed along.
    const float before = Position(crate).x;
    for (int i = 0; i < 25; ++i) {
        post.GetTransform().LocalPosition.x += 0.02f;
        Step();
    }
    EXPECT_FALSE(Body(crate).IsSleeping());
    EXPECT_GT(Position(crate).x, before + 0.3f);

    // It stops; the crate comes to rest again and sleeps.
    Step(250);
    EXPECT_TRUE(Body(crate).IsSleeping());
}

} // namespace
} // namespace physics_test
