/*
 * Loads scenes from JSON and compares what the physics components hold afterwards, then looks at
 * how a load fails. The first test reads one fixture with many component types, checks their
 * fields, and runs one step so that it can also ask about the running simulation. The second
 * writes a small broken scene for each bad value, loads it by name, and expects one log line and
 * an empty world. Log, scenes and world come from the shared test context.
 */
#include "PhysicsTestContext.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FractureOnCollision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RagdollRig.h"
#include "engine/physics/SpringJoint.h"

namespace physics_test {
namespace {

using SceneFileTests = PhysicsTestContext;
using namespace engine::physics;

TEST_F(SceneFileTests, EveryPhysicsComponentLoadsFromASceneFileWithItsFields) {
    // The checks below dereference what was loaded, so a failed load has to end the test here. The
    // first log line is printed as the reason, and the empty check keeps front() from being called
    // on an empty list.
    ASSERT_TRUE(LoadFixture("every_component.json")) << (Log.Lines().empty() ? "" : Log.Lines().front());

    Rigidbody& post = Body(Find("Post"));
    EXPECT_TRUE(post.GetIsKinematic());
    EXPECT_FALSE(post.GetUseGravity());

    scene::Object& crate = Find("Crate");
    Rigidbody& body = Body(crate);
    EXPECT_FLOAT_EQ(body.GetMass(), 2.5f);
    EXPECT_FLOAT_EQ(body.GetDrag(), 0.5f);
    EXPECT_FLOAT_EQ(body.GetAngularDrag(), 0.1f);
    EXPECT_EQ(body.GetConstraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(body.GetContinuousCollision());
    EXPECT_EQ(body.GetVelocity(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->Size, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(crate.GetComponent<BoxCollider>()->GetFriction(), 0.9f);
    EXPECT_FLOAT_EQ(crate.GetComponent<BoxCollider>()->GetBounciness(), 0.4f);
    EXPECT_FLOAT_EQ(crate.GetComponent<BoxCollider>()->GetRollingFriction(), 0.02f);
    const SpringJoint& spring = *crate.GetComponent<SpringJoint>();
    EXPECT_EQ(spring.ConnectedBody.Get(), &post);
    EXPECT_FLOAT_EQ(spring.MaxDistance, 1.5f);
    EXPECT_FALSE(spring.AutoConfigureConnectedAnchor);
    const auto& fracture = *crate.GetComponent<FractureOnCollision>();
    EXPECT_FLOAT_EQ(fracture.ForceThreshold, 12.0f);
    EXPECT_EQ(fracture.Pieces().size(), 6u) << "3 x 1 x 2, made at load";

    scene::Object& arm = Find("Arm");
    EXPECT_EQ(Body(arm).GetConstraints(), RigidbodyConstraints::FreezePosition);
    const auto& capsule = *arm.GetComponent<CapsuleCollider>();
    EXPECT_TRUE(capsule.GetIsTrigger());
    EXPECT_EQ(capsule.Direction, 2);
    const auto& joint = *arm.GetComponent<CharacterJoint>();
    EXPECT_EQ(joint.ConnectedBody.Get(), &post) << "an object id names its body";
    EXPECT_FLOAT_EQ(joint.Swing2Limit, 20.0f);
    EXPECT_TRUE(joint.EnableCollision);
    EXPECT_NE(arm.GetComponent<RagdollRig>(), nullptr);
    EXPECT_EQ(Find("Ground").GetComponent<MeshCollider>()->Indices.size(), 6u);

    // Up to here only loaded values were read. One step is run before asking whether the joint is
    // active and how many objects are simulated.
    Step();
    EXPECT_TRUE(joint.IsActive());
    EXPECT_EQ(World().SimulatedObjectCount(), 4) << "post, crate, arm (a trigger), ground";
}

TEST_F(SceneFileTests, ABadFieldValueNamesTheFileThePlaceAndTheReason) {
    // Component is the JSON text of one component with a single bad field. Reason is just a piece
    // of the expected message, so the rest of the wording can change without breaking the test.
    struct Case {
        const char* Component;
        const char* Reason;
    };
    const Case cases[] = {
        {R"({"type": "Rigidbody", "Constraints": "FreezeSideways"})", "'FreezeSideways' is not a value"},
        {R"({"type": "BoxCollider", "Size": [1, 2]})", "expected an array of 3 numbers"},
        {R"({"type": "SpringJoint", "ConnectedBody": {"ref": "nobody"}})",
         "no object or component has the id"},
        {R"({"type": "SphereCollider", "Radius": "big"})", "expected a number"},
        {R"({"type": "BoxCollider", "Friction": -0.5})", "Friction is 0 to 10, got -0.5"},
        {R"({"type": "SphereCollider", "Bounciness": 1.5})", "Bounciness is 0 to 1, got 1.5"},
        {R"({"type": "CapsuleCollider", "RollingFriction": 2})", "RollingFriction is 0 to 1, got 2"},
    };
    for (const Case& c : cases) {
        // The log is checked for exactly one line per case, so lines from the case before must go
        // first; otherwise the second case would already count two.
        Log.Clear();
        Write("scenes/Bad.json",
              std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.Component + "]}]}");
        EXPECT_FALSE(Scenes().LoadSceneNow("Bad")) << c.Component;
        ASSERT_EQ(Log.Lines().size(), 1u) << c.Component;
        // The place is a path into the JSON: first object, first component, then the field. The
        // field differs from case to case, so the search stops at the last slash.
        EXPECT_NE(Log.Lines()[0].find("Bad.json: /objects/0/components/0/"), std::string::npos)
            << Log.Lines()[0];
        EXPECT_TRUE(Log.Contains(c.Reason)) << Log.Lines()[0];
        EXPECT_EQ(World().SimulatedObjectCount(), 0) << "nothing of the file is left";
    }
}

} // namespace
} // namespace physics_test
