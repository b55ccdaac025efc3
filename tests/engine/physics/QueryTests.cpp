/*
 * Lays out a small scene with known coordinates and checks what raycasts and sphere overlaps
 * report about it. SetUp puts one object on each of the layers 0, 2, 4 and 6, so a mask can admit
 * or drop each one alone. The two table tests share that layout, and their expected names and
 * distances follow from it: moving an object in SetUp changes the numbers in both tables. The last
 * test uses the plain fixture, for the case where no engine runs.
 */
#include "PhysicsTestContext.h"

#include "engine/physics/Physics.h"

#include <limits>

namespace physics_test {
namespace {

using QueryTests = PhysicsTestContext;
using engine::physics::Collider;
using engine::physics::Physics;

/// A floor on layer 0 (top at y = 0), a trigger slab on layer 2 (y 3 to 3.5), a ball on layer 4
/// at (3, 1, 0) and a box body on layer 6 resting at (-3, 0.5, 0).
class QueryScene : public PhysicsTestContext {
protected:
    // Creation order counts here: the overlap test expects Floor, Ball, Crate in that sequence. A
    // mass of 0 leaves an object without a Rigidbody, so only the crate, with the default mass of
    // 1, has one.
    void SetUp() override {
        floor = &Floor();
        trigger = &Box("Trigger", glm::vec3(0.0f, 3.25f, 0.0f), glm::vec3(20.0f, 0.5f, 20.0f), 0.0f);
        trigger->GetComponent<engine::physics::BoxCollider>()->SetIsTrigger(true);
        trigger->SetLayer(2);
        ball = &Sphere("Ball", glm::vec3(3.0f, 1.0f, 0.0f), 0.5f, 0.0f);
        ball->SetLayer(4);
        box = &Box("Crate", glm::vec3(-3.0f, 0.5f, 0.0f), glm::vec3(1.0f));
        box->SetLayer(6);
        Step();
    }
    Collider* ColliderOf(scene::Object* object) { return object->GetComponent<Collider>(); }

    scene::Object* floor = nullptr;
    scene::Object* trigger = nullptr;
    scene::Object* ball = nullptr;
    scene::Object* box = nullptr;
};

TEST_F(QueryScene, RaycastFindsTheNearestColliderItsMaskAndTriggerChoiceAdmit) {
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* Name;
        glm::vec3 Origin;
        glm::vec3 Direction;
        float MaxDistance;
        // One bit per layer: 1u << 2 admits layer 2 alone, ~1u everything except layer 0.
        uint32_t Mask;
        bool Triggers;
        const char* Hit; // object name, or null for no hit
        // Not read when Hit is null.
        float Distance;
    };
    // Distances run to the near surface: the slab's top is at 3.25 + 0.25 = 3.5, so 5 - 3.5 = 1.5;
    // the ball's side is at 3 - 0.5 = 2.5; the crate's top is at 1, so 5 - 1 = 4.
    const Case cases[] = {
        {"down onto the floor", {0, 5, 0}, down, inf, Physics::AllLayers, false, "Floor", 5.0f},
        {"triggers asked for", {0, 5, 0}, down, inf, Physics::AllLayers, true, "Trigger", 1.5f},
        {"trigger layer only, triggers skipped", {0, 5, 0}, down, inf, 1u << 2, false, nullptr, 0},
        {"floor masked out", {0, 5, 0}, down, inf, ~1u, false, nullptr, 0},
        {"too short", {0, 5, 0}, down, 4.9f, Physics::AllLayers, false, nullptr, 0},
        {"unnormalised direction", {0, 5, 0}, {0, -7, 0}, inf, Physics::AllLayers, false, "Floor", 5.0f},
        {"the ball from the side", {0, 1, 0}, {1, 0, 0}, inf, Physics::AllLayers, false, "Ball", 2.5f},
        {"ball masked, nothing behind", {0, 1, 0}, {1, 0, 0}, inf, ~(1u << 4), false, nullptr, 0},
        {"the body on layer 6", {-3, 5, 0}, down, inf, 1u << 6, false, "Crate", 4.0f},
        {"from inside the floor", {0, -0.5f, 0}, down, inf, Physics::AllLayers, false, nullptr, 0},
        {"zero direction", {0, 5, 0}, {0, 0, 0}, inf, Physics::AllLayers, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto hit = Physics::Raycast(c.Origin, c.Direction, c.MaxDistance, c.Mask, c.Triggers);
        if (!c.Hit) {
            EXPECT_FALSE(hit) << c.Name << ": hit " << hit->Collider->GetObject().Name;
            continue;
        }
        // The checks below dereference the hit, so a miss has to end the test here.
        ASSERT_TRUE(hit) << c.Name;
        EXPECT_EQ(hit->Collider->GetObject().Name, c.Hit) << c.Name;
        EXPECT_NEAR(hit->Distance, c.Distance, 1e-3f) << c.Name;
        // Normalised because Distance does not scale with the direction's length: {0, -7, 0} still
        // gives 5. The zero direction does not get here, as its case expects no hit.
        EXPECT_NEAR(glm::length(hit->Point - (c.Origin + glm::normalize(c.Direction) * c.Distance)), 0.0f,
                    1e-3f)
            << c.Name;
        // -1 because each expected hit is head-on: a flat top met straight down, or the ball met
        // along a line through its centre.
        EXPECT_NEAR(glm::dot(hit->Normal, glm::normalize(c.Direction)), -1.0f, 1e-3f) << c.Name;
    }
    // The slab also lies across this ray, so the crate's body comes back only if triggers are
    // skipped by default.
    EXPECT_EQ(Physics::Raycast({-3, 5, 0}, down)->Rigidbody, box->GetComponent<engine::physics::Rigidbody>());
}

TEST_F(QueryScene, OverlapSphereListsEachOverlappingColliderOnceInCreationOrder) {
    struct Case {
        const char* Name;
        glm::vec3 Center;
        float Radius;
        uint32_t Mask;
        bool Triggers;
        std::vector<std::string> Found;
    };
    // With radius 2.7 the ball is in reach at sqrt(3² + 0.8²) - 0.5 = 2.61 and the crate at 2.5,
    // but the slab's underside at 3 - 0.2 = 2.8 is not. From y = 2.5 a radius of 0.6 reaches 3.1
    // and so meets the slab.
    const Case cases[] = {
        {"touching everything low",
         {0, 0.2f, 0},
         2.7f,
         Physics::AllLayers,
         false,
         {"Floor", "Ball", "Crate"}},
        {"with triggers, none in reach",
         {0, 0.2f, 0},
         2.7f,
         Physics::AllLayers,
         true,
         {"Floor", "Ball", "Crate"}},
        {"reaching the trigger", {0, 2.5f, 0}, 0.6f, Physics::AllLayers, true, {"Trigger"}},
        {"trigger skipped", {0, 2.5f, 0}, 0.6f, Physics::AllLayers, false, {}},
        {"only layers 4 and 6", {0, 0.2f, 0}, 2.7f, (1u << 4) | (1u << 6), false, {"Ball", "Crate"}},
        {"a gap between ball and floor", {3, 1, 2}, 0.4f, Physics::AllLayers, false, {}},
        {"no radius", {0, 0, 0}, 0.0f, Physics::AllLayers, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (Collider* collider : Physics::OverlapSphere(c.Center, c.Radius, c.Mask, c.Triggers)) {
            names.push_back(collider->GetObject().Name);
        }
        // Comparing whole vectors checks the order and catches a collider listed twice.
        EXPECT_EQ(names, c.Found) << c.Name;
    }
}

// The fixture starts its engine on first use, so this body must not call helpers such as Floor or
// Step.
TEST_F(QueryTests, QueriesWithoutARunningEngineFindNothing) {
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0.0f, -1.0f, 0.0f)));
    EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(0.0f), 10.0f).empty());
    EXPECT_TRUE(Physics::DebugShapes().empty());
}

} // namespace
} // namespace physics_test
