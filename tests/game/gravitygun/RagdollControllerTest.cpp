/*
 * Checks how RagdollController switches a set of body parts between an animated pose and a limp
 * one. Fill collects collider and body pairs below Root, DoRagdoll hands the parts to physics, and
 * Restore takes them back and returns them to their remembered local pose. The first test walks
 * through that cycle on a small skeleton, and the second lists a pair by hand and leaves it to the
 * start hook to record the position.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "game/gravitygun/RagdollController.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::physics::Collider;
using engine::physics::Rigidbody;
namespace scene = engine::scene;

class RagdollControllerTest : public ::testing::Test, protected test_support::EngineFixture {
protected:
    RagdollControllerTest() : EngineFixture({.CopiedFiles = {"data/Physics.json"}}) {}

    /// A body part under `parent` at `position`, with a body that falls and a solid collider.
    scene::Object& Part(const char* name, scene::Object& parent, glm::vec3 position) {
        // Parts are nested, so `position` is relative to the parent part and not to the world.
        scene::Object& part = Scenes().CreateObject(name, &parent);
        part.GetTransform().LocalPosition = position;
        part.AddComponent<engine::physics::BoxCollider>().Size = glm::vec3(0.2f);
        part.AddComponent<Rigidbody>();
        return part;
    }
    static void ExpectParts(const RagdollController& rig, bool trigger, bool kinematic, bool gravity,
                            const char* when) {
        // Both references of a pair are used unchecked, so every pair must be complete. An empty
        // list would pass without a single check, which is why the pair count is asserted first
        // after Fill.
        for (const ColliderRigidbodyPair& pair : rig.ColliderRigidbodyPairs) {
            const std::string part = pair.Rigidbody->GetObject().Name;
            EXPECT_EQ(pair.Collider->GetIsTrigger(), trigger) << when << ": " << part;
            EXPECT_EQ(pair.Rigidbody->GetIsKinematic(), kinematic) << when << ": " << part;
            EXPECT_EQ(pair.Rigidbody->GetUseGravity(), gravity) << when << ": " << part;
        }
    }
};

// The pairs come parent before child: Hips, Spine, Arm. The animated state is trigger, kinematic
// and without gravity; the limp state is the reverse of all three.
TEST_F(RagdollControllerTest, FillGathersEveryPartUnderRootThenItGoesLimpAndStandsBackUp) {
    scene::Object& enemy = Scenes().CreateObject("Enemy");
    scene::Object& model = Scenes().CreateObject("Model", &enemy);
    scene::Object& hips = Part("Hips", model, {0.0f, 1.0f, 0.0f});
    scene::Object& spine = Part("Spine", hips, {0.0f, 0.3f, 0.0f});
    scene::Object& arm = Part("Arm", spine, {0.3f, 0.2f, 0.0f});
    arm.SetActive(false);
    Part("Gun", enemy, {0.0f, 1.0f, 0.5f}); // beside Root: not a body part
    RagdollController& rig = enemy.AddComponent<RagdollController>();
    // Set before Fill, which searches from here; the gun hangs under the enemy beside the model
    // and is left out.
    rig.Root = &model.GetTransform();

    rig.Fill();
    ASSERT_EQ(rig.ColliderRigidbodyPairs.size(), 3u) << "the inactive arm too, the gun not";
    const char* order[] = {"Hips", "Spine", "Arm"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.ColliderRigidbodyPairs[i].Rigidbody->GetObject().Name, order[i]);
        EXPECT_EQ(rig.ColliderRigidbodyPairs[i].Collider->GetObject().Name, order[i]);
    }
    // The start position is local: in the world the spine stands at 1.0 + 0.3 = 1.3 m.
    EXPECT_EQ(rig.ColliderRigidbodyPairs[1].StartPosition, glm::vec3(0.0f, 0.3f, 0.0f));
    ExpectParts(rig, true, true, false, "filled");

    rig.DoRagdoll();
    ExpectParts(rig, false, false, true, "limp");

    spine.GetTransform().LocalPosition = {0.4f, -0.6f, 0.2f}; // fallen over
    spine.GetTransform().LocalRotation = glm::angleAxis(1.2f, glm::vec3(1.0f, 0.0f, 0.0f));
    rig.Restore();
    ExpectParts(rig, true, true, false, "restored");
    EXPECT_EQ(spine.GetTransform().LocalPosition, glm::vec3(0.0f, 0.3f, 0.0f));
    // The spine was made without a rotation, so standing up means the identity, written with w
    // first.
    EXPECT_EQ(spine.GetTransform().LocalRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // After Restore the colliders are triggers again, so this call has something to change.
    rig.MakeTrigger(false);
    for (const ColliderRigidbodyPair& pair : rig.ColliderRigidbodyPairs) {
        EXPECT_FALSE(pair.Collider->GetIsTrigger());
    }
}

// Fill is not called here. The pair's StartPosition is left unset by the test, and the start hook
// has to write it before Restore can use it.
TEST_F(RagdollControllerTest, StartRemembersWhereEachPartsColliderStands) {
    scene::Object& enemy = Scenes().CreateObject("Enemy");
    scene::Object& hips = Part("Hips", enemy, {0.0f, 0.9f, 0.1f});
    // With a falling body the step could move the hips away from the height expected below.
    hips.GetComponent<Rigidbody>()->SetIsKinematic(true); // stands still through the step
    RagdollController& rig = enemy.AddComponent<RagdollController>();
    ColliderRigidbodyPair& pair = rig.ColliderRigidbodyPairs.emplace_back();
    pair.Collider = hips.GetComponent<Collider>();
    pair.Rigidbody = hips.GetComponent<Rigidbody>();
    Engine().Tick(0.02f); // the start hook

    EXPECT_EQ(rig.ColliderRigidbodyPairs[0].StartPosition, glm::vec3(0.0f, 0.9f, 0.1f));
    hips.GetTransform().LocalPosition = glm::vec3(2.0f);
    rig.Restore();
    EXPECT_EQ(hips.GetTransform().LocalPosition, glm::vec3(0.0f, 0.9f, 0.1f));
}

} // namespace
