/*
 * Checks how a Fracture replaces a box with its pieces. The pieces exist from the start as
 * inactive children; Break switches the box off, detaches them and sends them outwards as bodies
 * of their own. FractureOnCollision triggers the same change from a contact that is strong enough.
 */
#include "PhysicsTestContext.h"

#include "engine/physics/FractureOnCollision.h"

#include <glm/geometric.hpp>

namespace physics_test {
namespace {

using FractureTests = PhysicsTestContext;
using engine::physics::Fracture;
using engine::physics::FractureOnCollision;

TEST_F(FractureTests, ABrokenBoxFallsApartIntoFreePiecesAndTheBoxIsGone) {
    ASSERT_TRUE(LoadFixture("fracture_crate.json"));
    scene::Object& crate = Find("Crate");
    Fracture& fracture = *crate.GetComponent<Fracture>();
    Step(5);

    // Made at load: eight inactive children that take no part yet.
    ASSERT_EQ(fracture.Pieces().size(), 8u);
    for (const auto& piece : fracture.Pieces()) {
        EXPECT_FALSE(piece->ActiveInHierarchy());
        EXPECT_EQ(piece->GetTransform().GetParent(), &crate.GetTransform());
    }
    // One of these two is the crate. Breaking takes it out and adds the pieces: 2 - 1 + 8 = 9.
    EXPECT_EQ(World().SimulatedObjectCount(), 2);

    fracture.Break();
    EXPECT_FALSE(crate.ActiveInHierarchy()) << "the box itself is gone";
    EXPECT_EQ(World().SimulatedObjectCount(), 1 + 8);
    float mass = 0.0f;
    for (const auto& piece : fracture.Pieces()) {
        EXPECT_TRUE(piece->ActiveInHierarchy());
        // The pieces have to be cut loose from the box, which is itself inactive by now.
        EXPECT_EQ(piece->GetTransform().GetParent(), nullptr);
        mass += Body(*piece).GetMass();
        // Each moves out from the middle at the spread speed.
        const glm::vec3 out = glm::normalize(Position(*piece) - glm::vec3(0.0f, 0.5f, 0.0f));
        // Read before any further step, so gravity has not yet added to the velocity. The dot
        // product measures just the outward part.
        EXPECT_NEAR(glm::dot(Body(*piece).GetVelocity(), out), 1.5f, 1e-2f);
    }
    EXPECT_FLOAT_EQ(mass, 8.0f);

    Step(150);
    // Down and apart: the pieces (centres 0.35 m out) spread beyond the box's 0.5 m half width,
    // and gripping the floor they do not slide much further.
    float reach = 0.0f;
    for (const auto& piece : fracture.Pieces()) {
        const glm::vec3 p = Position(*piece);
        EXPECT_GT(p.y, 0.0f) << "on the floor, not through it";
        EXPECT_LT(p.y, 1.0f) << "come down again";
        reach = std::max(reach, glm::length(glm::vec2(p.x, p.z)));
    }
    // The lower bound needs a single piece to get this far; the upper one holds for all of them.
    EXPECT_GT(reach, 0.6f);
    EXPECT_LT(reach, 1.0f);

    fracture.Break();
    EXPECT_EQ(World().SimulatedObjectCount(), 1 + 8) << "breaks once";
}

// The threshold is inclusive: 8 against 8.0 breaks, against 8.5 it does not, and a threshold of 0
// lets this contact break the box. LastImpact is recorded whether or not the box breaks.
TEST_F(FractureTests, AContactBreaksTheBoxWhenRelativeSpeedTimesTheOthersMassReachesTheThreshold) {
    struct Case {
        float Threshold;
        bool Breaks;
    };
    // A 2 kg ball at 4 m/s: a measure of 8.
    const Case cases[] = {{7.0f, true}, {8.0f, true}, {8.5f, false}, {0.0f, true}};
    for (const Case& c : cases) {
        Restart();
        scene::Object& crate = Box("Crate", glm::vec3(0.0f), glm::vec3(1.0f), 0.0f);
        auto& fracture = crate.AddComponent<FractureOnCollision>();
        fracture.ForceThreshold = c.Threshold;
        scene::Object& ball = Sphere("Ball", glm::vec3(-3.0f, 0.0f, 0.0f), 0.25f, 2.0f);
        Body(ball).SetUseGravity(false);
        Body(ball).SetVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
        // The ball's centre travels from -3 to -0.75 before it touches, 2.25 m at 4 m/s, or about
        // 28 steps, so 60 leave ample time.
        Step(60);
        EXPECT_NEAR(fracture.LastImpact(), 8.0f, 1e-3f) << c.Threshold;
        EXPECT_EQ(fracture.IsBroken(), c.Breaks) << c.Threshold;
        EXPECT_EQ(crate.ActiveInHierarchy(), !c.Breaks) << c.Threshold;
        for (const auto& piece : fracture.Pieces()) {
            EXPECT_EQ(piece->ActiveInHierarchy(), c.Breaks) << c.Threshold;
        }
    }
}

TEST_F(FractureTests, WithoutABoxColliderThereAreNoPiecesAndOneError) {
    scene::Object& thing = Scenes().CreateObject("Thing");
    Fracture& fracture = thing.AddComponent<Fracture>();
    EXPECT_TRUE(fracture.Pieces().empty());
    EXPECT_TRUE(Log.Contains("Fracture on 'Thing': needs a BoxCollider"));
    // Break still takes the object away when there is nothing to put in its place.
    fracture.Break();
    EXPECT_FALSE(thing.ActiveInHierarchy());
}

} // namespace
} // namespace physics_test
