/*
 * Checks how colliders become shapes in the physics world: which body they belong to, when changes
 * to them take effect, and what queries report. Each test builds a small scene, steps the world
 * and then reads positions, contacts, rays or the count of simulated objects. A collider joins the
 * body on its own object or on a parent and is static when there is none. Edits to fields and
 * transforms wait for the next step, while spawning and disabling show in queries at once. Steps
 * are 0.02 s long, so 50 of them make a second.
 */
#include "PhysicsTestContext.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Template.h"

#include <glm/geometric.hpp>

namespace physics_test {
namespace {

using ColliderTests = PhysicsTestContext;
using engine::physics::Collider;
using engine::physics::MeshCollider;
using engine::physics::Physics;

const glm::vec3 Down(0.0f, -1.0f, 0.0f);

TEST_F(ColliderTests, AColliderOnAChildObjectBelongsToTheParentsBody) {
    Floor();
    // A body whose only collider is on a child 1 m below it.
    scene::Object& body = Scenes().CreateObject("Body");
    body.GetTransform().LocalPosition = glm::vec3(0.0f, 4.0f, 0.0f);
    body.AddComponent<engine::physics::Rigidbody>();
    body.AddComponent<ContactRecorder>();
    // The mass of 0 gives this box no body of its own, which leaves the parent's body to claim its
    // collider. The position is local to that parent.
    scene::Object& foot = Box("Foot", glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(1.0f), 0.0f, &body);
    foot.AddComponent<ContactRecorder>();
    Collider& collider = *foot.GetComponent<engine::physics::BoxCollider>();

    EXPECT_EQ(collider.AttachedRigidbody(), &Body(body));
    EXPECT_EQ(World().SimulatedObjectCount(), 2) << "floor and one body: the foot is no static collider";

    Step(120);
    // The body falls as one and rests on its foot: the foot on the floor, the body 1 m above it.
    EXPECT_NEAR(Position(foot).y, 0.5f, 0.02f);
    // The foot is 1 m high, so its centre rests at 0.5, and the body's origin is 1 m above that.
    EXPECT_NEAR(Position(body).y, 1.5f, 0.05f);
    // The landing is told to the foot and to the body's object, once each.
    EXPECT_EQ(ContactsOf("Foot").size(), 1u);
    EXPECT_EQ(ContactsOf("Body").size(), 1u);
    // A ray finds the foot and names the parent's body.
    const auto hit = Physics::Raycast(glm::vec3(0.2f, 5.0f, 0.0f), Down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider, &collider);
    EXPECT_EQ(hit->Rigidbody, &Body(body));
}

TEST_F(ColliderTests, ASpawnedBodyIsWholeAtOnceAndTakesWhatChangesBeforeItsFirstStep) {
    // A body of a solid box, a second box on a child and a trigger sphere on another child,
    // awakening component by component.
    Write("templates/Crate.json", R"({"object": {"name": "Crate", "position": [0, 5, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}],
        "children": [
          {"name": "Side", "position": [1, 0, 0], "components": [{"type": "BoxCollider"}]},
          {"name": "Sense", "position": [-1, 0, 0],
           "components": [{"type": "SphereCollider", "Radius": 0.5, "IsTrigger": true}]}]}})");
    Floor();
    auto* crate = Scenes().Assets().LoadAs<scene::Template>("templates/Crate.json");
    ASSERT_NE(crate, nullptr);
    scene::Object* spawned = Scenes().Instantiate(*crate);
    ASSERT_NE(spawned, nullptr);

    // Before any step: one body and its trigger part, both found by queries.
    EXPECT_EQ(World().SimulatedObjectCount(), 3);
    // The child box is centred at height 5 with its top at 5.5, so a ray from 9 travels 3.5 m.
    const auto side = Physics::Raycast(glm::vec3(1.0f, 9.0f, 0.0f), Down);
    ASSERT_TRUE(side);
    EXPECT_EQ(side->Collider->GetObject().Name, "Side");
    EXPECT_NEAR(side->Distance, 3.5f, 1e-3f);
    EXPECT_EQ(side->Rigidbody, &Body(*spawned));
    // The last argument lets the ray hit triggers, without which it would pass through the sphere.
    // It has to be spelled out together with the distance and layer mask before it.
    const auto sense = Physics::Raycast(glm::vec3(-1.0f, 9.0f, 0.0f), Down, 100.0f, Physics::AllLayers, true);
    ASSERT_TRUE(sense);
    EXPECT_EQ(sense->Collider->GetObject().Name, "Sense");

    // A second one, moved and put on another layer before the step, starts there.
    scene::Object* moved = Scenes().Instantiate(*crate);
    ASSERT_NE(moved, nullptr);
    moved->GetTransform().LocalPosition = glm::vec3(10.0f, 5.0f, 0.0f);
    moved->SetLayer(6);
    // And a third that goes before the step leaves nothing behind.
    Scenes().Destroy(*Scenes().Instantiate(*crate));
    Step();
    // The floor, plus a body and a trigger part for each of the two crates that are left. The
    // destroyed third would have made it 7.
    EXPECT_EQ(World().SimulatedObjectCount(), 5);
    EXPECT_NEAR(Position(*moved).x, 10.0f, 1e-4f);
    // The tolerance leaves room for the fall of this one step, about 9.81 * 0.02 * 0.02 = 0.004 m.
    EXPECT_NEAR(Position(*moved).y, 5.0f, 0.01f);
    // The mask holds only the bit of layer 6, so the ray proves that the new layer reached the
    // physics world along with the new position.
    const auto far = Physics::Raycast(glm::vec3(10.0f, 9.0f, 0.0f), Down, 100.0f, 1u << 6);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->Rigidbody, &Body(*moved));

    // Both fall and land on the floor.
    Step(150);
    // The solid boxes sit side by side at one height, so the crate lands level. The trigger sphere
    // bears no weight.
    EXPECT_NEAR(Position(*spawned).y, 0.5f, 0.02f);
    EXPECT_NEAR(Position(*moved).y, 0.5f, 0.02f);
}

TEST_F(ColliderTests, RemovingTheBodyLeavesItsChildCollidersStatic) {
    scene::Object& body = Scenes().CreateObject("Body");
    body.GetTransform().LocalPosition = glm::vec3(0.0f, 4.0f, 0.0f);
    auto& rigidbody = body.AddComponent<engine::physics::Rigidbody>();
    scene::Object& part = Box("Part", glm::vec3(0.0f), glm::vec3(1.0f), 0.0f, &body);
    Collider& collider = *part.GetComponent<engine::physics::BoxCollider>();

    // Destroys the component only; the object and its child stay. The reference is dead from here
    // on, which is why the body added later is fetched again.
    Scenes().Destroy(rigidbody);
    Step(10);
    EXPECT_TRUE(collider.IsSimulated());
    EXPECT_EQ(collider.AttachedRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(Position(part).y, 4.0f) << "static now: it stays";
    // A body added again takes it back.
    body.AddComponent<engine::physics::Rigidbody>();
    Step(10);
    EXPECT_EQ(collider.AttachedRigidbody(), body.GetComponent<engine::physics::Rigidbody>());
    // Ten steps are 0.2 s, enough to fall about 0.2 m.
    EXPECT_LT(Position(part).y, 4.0f);
}

TEST_F(ColliderTests, ReparentingAStaticColliderUnderABodyMakesItPartOfTheBody) {
    scene::Object& body = Box("Body", glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(1.0f));
    Body(body).SetUseGravity(false);
    scene::Object& plate = Box("Plate", glm::vec3(3.0f, 10.0f, 0.0f), glm::vec3(1.0f), 0.0f);
    // This step puts the plate into the world as a static collider of its own, so the reparenting
    // has something to take out again.
    Step();
    plate.GetTransform().SetParent(&body.GetTransform());
    // At 5 m/s, ten steps carry the body about 1 m, well past the 0.5 checked below. A plate left
    // static would stay at z = 0.
    Body(body).SetVelocity(glm::vec3(0.0f, 0.0f, 5.0f));
    Step(10);
    EXPECT_EQ(plate.GetComponent<engine::physics::BoxCollider>()->AttachedRigidbody(), &Body(body));
    EXPECT_NEAR(Position(plate).z, Position(body).z, 1e-4f);
    EXPECT_GT(Position(plate).z, 0.5f) << "it moves with the body";
    // Two objects became one: the plate's old static entry has to go, or rays and contacts would
    // still meet it where it was.
    EXPECT_EQ(World().SimulatedObjectCount(), 1);
}

TEST_F(ColliderTests, ChangedGeometryOrTransformOfAStaticColliderApplyAtTheNextStep) {
    scene::Object& block = Box("Block", glm::vec3(0.0f), glm::vec3(1.0f), 0.0f);
    auto& box = *block.GetComponent<engine::physics::BoxCollider>();
    const glm::vec3 above(3.0f, 5.0f, 0.0f);
    // The block reaches only from -0.5 to 0.5 along x, so a ray at x = 3 misses it.
    EXPECT_FALSE(Physics::Raycast(above, Down));

    box.Size = glm::vec3(8.0f, 1.0f, 1.0f); // now it reaches x = 3
    Step();
    ASSERT_TRUE(Physics::Raycast(above, Down));
    // The top is at 0.5, and 5 - 0.5 = 4.5.
    EXPECT_NEAR(Physics::Raycast(above, Down)->Distance, 4.5f, 1e-3f);

    block.GetTransform().LocalPosition.y = 2.0f;
    block.GetTransform().LocalScale = glm::vec3(1.0f, 2.0f, 1.0f);
    Step();
    // The 1 m height doubled by the scale puts the top 1 m above the centre at 2, and 5 - 3 leaves
    // 2.
    EXPECT_NEAR(Physics::Raycast(above, Down)->Distance, 2.0f, 1e-3f) << "top at 2 + 1";
    // A rebuilt shape replaces the old one and does not add a second.
    EXPECT_EQ(World().SimulatedObjectCount(), 1);
}

TEST_F(ColliderTests, ADisabledColliderLeavesTheSimulationUntilItIsEnabledAgain) {
    Floor();
    scene::Object& box = Box("Box", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(1.0f));
    auto& collider = *box.GetComponent<engine::physics::BoxCollider>();
    Step(5);
    collider.SetEnabled(false);
    EXPECT_FALSE(collider.IsSimulated());
    // No step lies between disabling and this ray: queries lose the collider at once.
    EXPECT_EQ(Physics::Raycast(glm::vec3(0.0f, 5.0f, 0.0f), Down)->Collider->GetObject().Name, "Floor");
    Step(20);
    // In 20 steps, 0.4 s, the box falls about 0.8 m from 0.5 and ends below the floor's top at 0.
    EXPECT_LT(Position(box).y, 0.0f) << "a body without colliders touches nothing";
    // Lifted clear of the floor first; enabled where it is, the collider would start inside the
    // floor.
    box.GetTransform().LocalPosition = glm::vec3(0.0f, 2.0f, 0.0f);
    collider.SetEnabled(true);
    Step(120);
    EXPECT_NEAR(Position(box).y, 0.5f, 0.01f);
}

TEST_F(ColliderTests, AStaticMeshIsASurfaceSeenFromTheFront) {
    // A 10 m square floor of two counter-clockwise (seen from above) triangles at y = 0.
    scene::Object& ground = Scenes().CreateObject("Ground");
    auto& mesh = ground.AddComponent<MeshCollider>();
    mesh.Vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // The order of the indices decides which side is the front. For 0, 2, 1 the edges (10, 0, 10)
    // and (10, 0, 0) have a cross product pointing to +y, and so do those of 0, 3, 2. Swapping two
    // indices of a triangle would turn its front downwards.
    mesh.Indices = {0, 2, 1, 0, 3, 2};
    // At x = z = 1 the box comes down across the diagonal both triangles share, so the seam has to
    // carry it too.
    scene::Object& box = Box("Box", glm::vec3(1.0f, 2.0f, 1.0f), glm::vec3(1.0f));
    Step(150);

    EXPECT_NEAR(Position(box).y, 0.5f, 0.02f) << "a box lands and rests on the mesh";
    const auto fromAbove = Physics::Raycast(glm::vec3(-2.0f, 3.0f, 0.0f), Down);
    ASSERT_TRUE(fromAbove);
    EXPECT_EQ(fromAbove->Collider, &mesh);
    EXPECT_NEAR(fromAbove->Normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(glm::vec3(-2.0f, -3.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)))
        << "from below a mesh is not hit";
}

TEST_F(ColliderTests, UnusableGeometryIsLeftOutWithOneClearError) {
    // Name is both the object's name and the text that finds its log lines, so it must be
    // different for each case. Reason is part of the expected message, or null where no error may
    // appear.
    struct Case {
        const char* Name;
        std::vector<glm::vec3> Vertices;
        std::vector<uint32_t> Indices;
        const char* Reason;
    };
    const Case cases[] = {
        {"Past", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}, "index 2 is 7, past the 3 vertices"},
        {"Ragged", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "three per triangle"},
        {"Headless", {}, {0, 1, 2}, "indices but no vertices"},
        {"Empty", {}, {}, nullptr}, // nothing there: nothing to report
    };
    for (const Case& c : cases) {
        Log.Clear();
        scene::Object& object = Scenes().CreateObject(c.Name);
        auto& mesh = object.AddComponent<MeshCollider>();
        mesh.Vertices = c.Vertices;
        mesh.Indices = c.Indices;
        // Three steps rather than one: an error repeated on every step would be counted three
        // times below.
        Step(3);
        EXPECT_FALSE(mesh.IsSimulated()) << c.Name;
        int errors = 0;
        for (const std::string& line : Log.Lines()) {
            // The comparison gives 0 or 1, so this counts the lines that name the object.
            errors += line.find(c.Name) != std::string::npos;
        }
        EXPECT_EQ(errors, c.Reason ? 1 : 0) << c.Name;
        if (c.Reason) {
            EXPECT_TRUE(Log.Contains(c.Reason)) << c.Name;
        }
    }
    // The axis is a plain number, so a value out of range can be set; it is found when the shape
    // is made, at the step.
    auto& capsule = Scenes().CreateObject("Odd").AddComponent<engine::physics::CapsuleCollider>();
    capsule.Direction = 5;
    Step();
    EXPECT_FALSE(capsule.IsSimulated());
    EXPECT_TRUE(Log.Contains("Direction is 0, 1 or 2"));
}

TEST_F(ColliderTests, BoundsFollowGeometryAndTransform) {
    scene::Object& object = Scenes().CreateObject("Thing");
    object.GetTransform().LocalPosition = glm::vec3(1.0f, 2.0f, 3.0f);
    object.GetTransform().LocalScale = glm::vec3(2.0f);
    auto& capsule = object.AddComponent<engine::physics::CapsuleCollider>();
    capsule.Radius = 0.5f;
    capsule.Height = 3.0f;
    capsule.Direction = 0;
    // No step has run: the bounds come from the fields and the transform as they are now.
    const engine::physics::Bounds bounds = capsule.GetBounds();
    // Height includes the round ends. Scaled by 2, the capsule is 6 m long, so it reaches 3 m
    // either way along x from its centre at 1. Across, the radius of 0.5 becomes 1.
    EXPECT_NEAR(bounds.Min.x, 1.0f - 3.0f, 1e-5f);
    EXPECT_NEAR(bounds.Max.x, 1.0f + 3.0f, 1e-5f);
    EXPECT_NEAR(bounds.Max.y, 2.0f + 1.0f, 1e-5f);
    EXPECT_NEAR(bounds.Min.z, 3.0f - 1.0f, 1e-5f);
}

TEST_F(ColliderTests, DebugShapesListEveryColliderWithItsWorldPose) {
    scene::Object& body = Box("Body", glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    body.GetTransform().SetEulerAngles(glm::vec3(0.0f, 90.0f, 0.0f));
    Body(body).SetUseGravity(false);
    auto& ball = Scenes().CreateObject("Ball", &body).AddComponent<engine::physics::SphereCollider>();
    ball.Center = glm::vec3(0.0f, 0.0f, 2.0f);
    ball.Radius = 0.25f;
    ball.SetIsTrigger(true);
    Step();

    const std::vector<engine::physics::DebugShape> shapes = Physics::DebugShapes();
    // One body, but two entries: the list goes by collider, not by body.
    ASSERT_EQ(shapes.size(), 2u);
    // The order of the list is not relied on: the box is found by its kind, and comparing
    // addresses picks the other entry as the sphere. Both names refer into the vector, so it has
    // to outlive them.
    const auto& box = shapes[0].Type == engine::physics::DebugShape::Kind::Box ? shapes[0] : shapes[1];
    const auto& sphere = &box == &shapes[0] ? shapes[1] : shapes[0];
    // Half of the size (1, 2, 3) in the box's own axes. The yaw does not swap x and z here, as the
    // turn belongs to the shape's pose.
    EXPECT_EQ(box.HalfExtents, glm::vec3(0.5f, 1.0f, 1.5f));
    EXPECT_NEAR(glm::length(box.Position - glm::vec3(0.0f, 2.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_FALSE(box.IsTrigger);
    EXPECT_TRUE(sphere.IsTrigger);
    EXPECT_FLOAT_EQ(sphere.Radius, 0.25f);
    // The sphere sits 2 m along the body's local z, which the yaw turned to world +x.
    EXPECT_NEAR(glm::length(sphere.Position - glm::vec3(2.0f, 2.0f, 0.0f)), 0.0f, 1e-4f);
}

} // namespace
} // namespace physics_test
