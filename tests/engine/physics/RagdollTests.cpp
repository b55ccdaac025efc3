#include "PhysicsTestContext.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/RagdollRig.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace physics_test {
namespace {

using engine::physics::CapsuleCollider;
using engine::physics::CharacterJoint;
using engine::physics::RagdollRig;

/// A two-bone limb under a root: an upper bone at y = 3 and a lower one hanging from it, each a
/// 1 m capsule, the lower joined to the upper at its top with a cone-twist joint.
class RagdollScene : public PhysicsTestContext {
protected:
    scene::Object& Bone(const std::string& name, const glm::vec3& position, scene::Object& parent) {
        scene::Object& bone = Scenes().CreateObject(name, &parent);
        bone.GetTransform().LocalPosition = position;
        bone.AddComponent<engine::physics::Rigidbody>();
        auto& capsule = bone.AddComponent<CapsuleCollider>();
        capsule.Radius = 0.15f;
        capsule.Height = 1.0f;
        return bone;
    }
    void Build(float swingLimit) {
        root = &Scenes().CreateObject("Root");
        root->AddComponent<RagdollRig>();
        upper = &Bone("Upper", glm::vec3(0.0f, 3.0f, 0.0f), *root);
        lower = &Bone("Lower", glm::vec3(0.0f, 2.0f, 0.0f), *root);
        joint = &lower->AddComponent<CharacterJoint>();
        joint->ConnectedBody = &Body(*upper);
        joint->Anchor = glm::vec3(0.0f, 0.5f, 0.0f);
        joint->Axis = glm::vec3(0.0f, 1.0f, 0.0f);
        joint->SwingAxis = glm::vec3(1.0f, 0.0f, 0.0f);
        joint->Swing1Limit = swingLimit;
        joint->Swing2Limit = swingLimit;
        joint->TwistLimit = 10.0f;
    }
    /// How far apart the two ends of the joint are, in metres.
    float Gap() {
        const glm::vec3 onLower = lower->GetTransform().TransformPoint(glm::vec3(0.0f, 0.5f, 0.0f));
        const glm::vec3 onUpper = upper->GetTransform().TransformPoint(glm::vec3(0.0f, -0.5f, 0.0f));
        return glm::length(onLower - onUpper);
    }
    /// The lower bone's tilt from vertical, in degrees.
    float Tilt() {
        const glm::vec3 up = lower->GetTransform().GetRotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
    }
    RagdollRig& Rig() { return *root->GetComponent<RagdollRig>(); }

    scene::Object* root = nullptr;
    scene::Object* upper = nullptr;
    scene::Object* lower = nullptr;
    CharacterJoint* joint = nullptr;
};

TEST_F(RagdollScene, AJointHoldsTheLimbTogetherWithinItsSwingLimit) {
    struct Case {
        float Limit;
        float MaxTilt;
        float MinTilt;
    };
    // A 2 m/s kick swings it about 45 degrees when the cone lets it.
    const Case cases[] = {{10.0f, 16.0f, 5.0f}, {80.0f, 90.0f, 30.0f}};
    for (const Case& c : cases) {
        Restart();
        Build(c.Limit);
        Body(*upper).SetIsKinematic(true); // the shoulder is held
        Step();
        ASSERT_TRUE(joint->IsActive());
        Body(*lower).SetVelocity(glm::vec3(0.0f, 0.0f, 2.0f)); // kicked sideways
        float widest = 0.0f;
        float gap = 0.0f;
        for (int i = 0; i < 100; ++i) {
            Step();
            widest = std::max(widest, Tilt());
            gap = std::max(gap, Gap());
        }
        EXPECT_LT(gap, 0.05f) << c.Limit << ": the bones stay together (a few cm give at the limit)";
        EXPECT_LT(widest, c.MaxTilt) << c.Limit;
        EXPECT_GT(widest, c.MinTilt) << c.Limit;
    }
}

TEST_F(RagdollScene, TheRigSwitchesEveryPartBetweenAnimatedAndLimpAndLimpKeepsTheAnimatedVelocity) {
    Floor();
    Build(45.0f);
    upper->SetActive(false); // inactive parts are switched too
    Rig().MakeKinematic();
    upper->SetActive(true);
    EXPECT_TRUE(Rig().IsKinematic());
    ASSERT_EQ(Rig().Bodies().size(), 2u);

    // Animated: the root walks at 2 m/s and the parts go along, up in the air.
    for (int i = 0; i < 20; ++i) {
        root->GetTransform().LocalPosition.x += 2.0f * 0.02f;
        Step();
    }
    EXPECT_FLOAT_EQ(Position(*upper).y, 3.0f);
    EXPECT_NEAR(Position(*upper).x, 0.8f, 1e-4f);

    Rig().MakeLimp();
    EXPECT_FALSE(Rig().IsKinematic());
    EXPECT_NEAR(Body(*upper).GetVelocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(Body(*lower).GetVelocity().x, 2.0f, 1e-3f);
    Step(250);
    // Collapsed on the floor, still in one piece.
    EXPECT_LT(Position(*upper).y, 0.5f);
    EXPECT_LT(Position(*lower).y, 0.5f);
    EXPECT_GT(Position(*upper).x, 0.9f) << "it kept going for a while";
    EXPECT_LT(Gap(), 0.03f);
}

TEST_F(RagdollScene, AJointWaitsForBothBodiesAndComesBackWithThem) {
    Build(45.0f);
    EXPECT_FALSE(joint->IsActive()) << "made at the next step";
    Step();
    EXPECT_TRUE(joint->IsActive());
    upper->SetActive(false);
    EXPECT_FALSE(joint->IsActive()) << "the connected body left";
    upper->SetActive(true);
    EXPECT_TRUE(joint->IsActive());
    Scenes().Destroy(*upper);
    Step();
    EXPECT_FALSE(joint->IsActive()) << "a connected body that was destroyed";
}

} // namespace
} // namespace physics_test
