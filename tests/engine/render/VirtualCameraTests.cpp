/*
 * Checks how the render module's director picks one virtual camera and drives the main camera from
 * it. Each test makes a main camera, adds virtual cameras where it needs them, ticks the engine
 * and then reads the pose back through Camera::Main(). Changes to priority, activity or targets
 * are made between ticks, and the tests look for their effect after the next one.
 */
#include "tests/engine/render/RenderTestContext.h"

#include "engine/render/CameraDirector.h"

#include <glm/geometric.hpp>

using namespace engine::render;

namespace {

class VirtualCameraTest : public RenderTestContext {
protected:
    // The component is added before Priority is written, so the camera is first activated with its
    // initial priority. Creation order matters to callers, because it decides ties.
    VirtualCamera& MakeVirtual(const char* name, int priority, glm::vec3 position = {0, 0, 0}) {
        engine::scene::Object& object = Scenes().CreateObject(name);
        object.GetTransform().LocalPosition = position;
        auto& camera = object.AddComponent<VirtualCamera>();
        camera.Priority = priority;
        return camera;
    }
    // Needs a main camera in the scene, since the result of Camera::Main() is dereferenced
    // directly.
    glm::vec3 MainPosition() { return Camera::Main()->GetTransform().GetPosition(); }
};

} // namespace

TEST_F(VirtualCameraTest, HighestPriorityWinsAndTiesGoToTheLatestActivated) {
    MakeCamera();
    VirtualCamera& low = MakeVirtual("Low", 5, {1, 0, 0});
    VirtualCamera& high = MakeVirtual("High", 20, {2, 0, 0});
    VirtualCamera& alsoHigh = MakeVirtual("AlsoHigh", 20, {3, 0, 0});
    Tick();
    EXPECT_EQ(Render().Director().Live(), &alsoHigh) << "made (and so activated) after High";
    // An exact match after one tick shows that a switch cuts at once when no BlendTime is set.
    EXPECT_EQ(MainPosition(), glm::vec3(3, 0, 0));

    // Priorities stay equal at 20, so only the order of activation can move the win from AlsoHigh
    // to High.
    high.GetObject().SetActive(false);
    high.GetObject().SetActive(true);
    Tick();
    EXPECT_EQ(Render().Director().Live(), &high) << "re-activated last";

    high.SetEnabled(false);
    alsoHigh.GetObject().SetActive(false);
    Tick();
    EXPECT_EQ(Render().Director().Live(), &low);
    EXPECT_EQ(MainPosition(), glm::vec3(1, 0, 0));

    // High comes back later but with 20 against 50, so recency must not outweigh priority.
    low.Priority = 50;
    high.SetEnabled(true);
    Tick();
    EXPECT_EQ(Render().Director().Live(), &low) << "a priority change counts at once";

    // AlsoHigh is still inactive, which leaves High as the only candidate.
    Scenes().Destroy(low.GetObject());
    Tick();
    EXPECT_EQ(Render().Director().Live(), &high) << "a destroyed camera is no longer live";
}

TEST_F(VirtualCameraTest, FollowsWithAnOffsetAndLooksAtItsTarget) {
    MakeCamera();
    engine::scene::Object& player = Scenes().CreateObject("Player");
    player.GetTransform().LocalPosition = {4, 0, 2};
    VirtualCamera& rig = MakeVirtual("Rig", 10);
    rig.Follow = &player.GetTransform();
    rig.FollowOffset = {0, 8, -6};
    rig.LookAt = &player.GetTransform();
    rig.FieldOfView = 40;
    Tick();
    // Target (4, 0, 2) plus offset (0, 8, -6) gives (4, 8, -4).
    EXPECT_EQ(MainPosition(), glm::vec3(4, 8, -4));
    const glm::vec3 forward = Camera::Main()->GetTransform().Forward();
    // From the camera to the target is the negated offset, (0, -8, 6). A dot product near 1
    // between unit vectors means the directions agree.
    const glm::vec3 wanted = glm::normalize(glm::vec3(0, -8, 6));
    EXPECT_NEAR(glm::dot(forward, wanted), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Camera::Main()->FieldOfView, 40.0f);
    EXPECT_EQ(rig.GetTransform().GetPosition(), glm::vec3(4, 8, -4)) << "the rig itself sits at its pose";

    player.GetTransform().LocalPosition = {0, 0, 0};
    Tick();
    // Without Damping set, the rig reaches its new place in a single tick.
    EXPECT_EQ(MainPosition(), glm::vec3(0, 8, -6));
}

TEST_F(VirtualCameraTest, DampedFollowClosesTheGapOverTime) {
    MakeCamera();
    engine::scene::Object& target = Scenes().CreateObject("Target");
    VirtualCamera& rig = MakeVirtual("Rig", 10);
    rig.Follow = &target.GetTransform();
    rig.Damping = 0.5f;
    Tick();
    EXPECT_EQ(MainPosition(), glm::vec3(0)) << "the first frame snaps";
    target.GetTransform().LocalPosition = {10, 0, 0};
    Tick(1, 0.5f);
    // The gap shrinks by exp(-dt / Damping): 0.5 / 0.5 gives exp(-1), so x is about 6.32 of 10.
    EXPECT_NEAR(MainPosition().x, 10.0f * (1.0f - std::exp(-1.0f)), 1e-3f);
    // Six more seconds are twelve damping times, leaving about 0.00002 of the gap, well inside the
    // tolerance.
    Tick(60, 0.1f);
    EXPECT_NEAR(MainPosition().x, 10.0f, 1e-3f);
}

TEST_F(VirtualCameraTest, BlendsFromThePreviousPoseWhenTheNewOneAsks) {
    MakeCamera();
    MakeVirtual("Wide", 10, {0, 0, 0});
    // This tick makes Wide live before Close exists, so the blend has a pose to start from.
    Tick();
    VirtualCamera& close = MakeVirtual("Close", 20, {10, 0, 0});
    close.BlendTime = 1.0f;
    Tick(1, 0.5f);
    EXPECT_TRUE(Render().Director().IsBlending());
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-3f) << "half way, eased symmetrically";
    // 0.5 + 0.6 seconds passes the blend time of 1, so the pose must end at the target and not
    // overshoot.
    Tick(1, 0.6f);
    EXPECT_FALSE(Render().Director().IsBlending());
    EXPECT_NEAR(MainPosition().x, 10.0f, 1e-4f);
}

TEST_F(VirtualCameraTest, WithoutVirtualCamerasTheMainCameraStaysWhereItIs) {
    MakeCamera("Camera", "MainCamera", {1, 2, 3});
    Tick();
    EXPECT_EQ(Render().Director().Live(), nullptr);
    EXPECT_EQ(MainPosition(), glm::vec3(1, 2, 3));
}
