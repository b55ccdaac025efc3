/*
 * Covers the code that moves cameras and the objects that turn towards them or spin. The first
 * tests build one system on a bare player scene and run the pipeline by hand, which shows what a
 * single run does to the camera or to switch requests. The later ones attach scripts to new
 * objects and advance frames of known length, so the expected position or rotation can be worked
 * out from speed and time. Rotations are compared by the angle between them, because two
 * quaternions of opposite sign mean the same turn.
 */
#include "PlayerTestContext.h"

#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/Transform.h"
#include "game/core/components/SwitchCameraEvent.h"
#include "game/player/CameraFollow.h"
#include "game/player/EasyCameraFollow.h"
#include "game/player/LookAtCamera.h"
#include "game/player/RotateScript.h"
#include "game/player/RotateToCamera.h"
#include "game/player/SetCameraToPlayerSystem.h"
#include "game/player/SwitchCameraSystem.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace player_test {
namespace {

using engine::scene::Transform;

// The tolerance applies to each axis separately, so a failure names the axis that is off.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// The angle in degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions the conjugate is the inverse, so this is the turn that leads from a to
    // b.
    const glm::quat d = glm::conjugate(a) * b;
    // The vector part has length sin(angle / 2) and w is cos(angle / 2), so a 90 degree turn gives
    // 2 × atan2(0.707, 0.707) = 90. Taking |w| treats q and -q alike and keeps the result between
    // 0 and 180; atan2 stays exact for tiny angles, where acos would lose digits.
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(d.w)));
}

class CameraTest : public PlayerTestContext {
protected:
    Transform& CameraTransform() { return Find("Main Camera").GetTransform(); }
    Transform& PlayerTransform() { return Find("Player").GetTransform(); }
};

TEST_F(CameraTest, TheCameraIsPlacedBeforeThePlayerEntityExistsThenFollowsRigidlyUntilAWin) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    Build<SetCameraToPlayerSystem>();
    // Checked before the first tick, so building the system alone must have placed the camera.
    ExpectVec(CameraTransform().GetPosition(), glm::vec3(2.0f, 17.0f, -9.0f), "placed at the player's start");
    EXPECT_LT(AngleBetween(CameraTransform().GetRotation(), engine::scene::EulerDegreesToQuat({54.0f, 0.0f, 0.0f})), 1e-2f);

    Tick(2); // the entity is made
    Runtime->GameState = GameState::Play;
    // Each place gets a single run, so a camera that eased towards its goal would fall short. For
    // the first one the offset of (0, 17, -12) gives (5, 17, -11).
    for (const glm::vec3 at : {glm::vec3(5.0f, 0.0f, 1.0f), glm::vec3(-3.0f, 0.5f, 8.0f)}) {
        PlayerTransform().SetPosition(at);
        Pipeline->Run();
        ExpectVec(CameraTransform().GetPosition(), at + Static.CameraOffset, "no smoothing");
    }
    for (GameState state : {GameState::BeforePlay, GameState::Lose}) {
        Runtime->GameState = state;
        PlayerTransform().SetPosition(glm::vec3(1.0f, 0.0f, 1.0f));
        Pipeline->Run();
        ExpectVec(CameraTransform().GetPosition(), glm::vec3(1.0f, 17.0f, -11.0f), "follows in every state but Win");
    }
    // Differs from the 54 degree pitch set at the start, so a system that wrote its own rotation
    // again would be noticed.
    const glm::quat turned = engine::scene::EulerDegreesToQuat({30.0f, 20.0f, 0.0f});
    CameraTransform().SetRotation(turned);
    Runtime->GameState = GameState::Win;
    // A camera that still followed would go to (9, 17, -3).
    PlayerTransform().SetPosition(glm::vec3(9.0f, 0.0f, 9.0f));
    Pipeline->Run();
    ExpectVec(CameraTransform().GetPosition(), glm::vec3(1.0f, 17.0f, -11.0f), "stays where it was before the win");
    EXPECT_LT(AngleBetween(CameraTransform().GetRotation(), turned), 1e-2f) << "the rotation is never touched after pre-init";
}

TEST_F(CameraTest, ALevelWithoutCameraOrPlayerReferencesLeavesTheCameraAlone) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    // Cleared before the system is built, because that is when the camera would be placed.
    Scenes.FindObjectOfType<SceneData>()->Player = nullptr;
    Build<SetCameraToPlayerSystem>();
    ExpectVec(CameraTransform().GetPosition(), glm::vec3(0.0f, 30.0f, 0.0f), "as the scene put it");
    EXPECT_TRUE(Log.Contains("SceneData on 'SceneData' has no Player; the camera stays where the scene put it"));
    // The camera reference goes only now, after the system was built with it, so the run below
    // meets a missing camera with a player entity present.
    Scenes.FindObjectOfType<SceneData>()->Camera = nullptr;
    Tick(2);
    Pipeline->Run(); // the entity exists, the camera does not
}

TEST_F(CameraTest, ASwitchMakesTheTargetTheOnlyLiveCameraAndEndsItsEntity) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    Build<SwitchCameraSystem>();
    auto make = [&](const char* name, int priority) -> engine::render::VirtualCamera& {
        auto& camera = Scenes.CreateObject(name).AddComponent<engine::render::VirtualCamera>();
        camera.Priority = priority;
        return camera;
    };
    // Close starts with the lowest of the three priorities, so the switch has to change the order
    // and cannot pass by chance.
    engine::render::VirtualCamera& wide = make("Wide", 10);
    engine::render::VirtualCamera& close = make("Close", 5);
    engine::render::VirtualCamera& spare = make("Spare", 7);
    spare.GetObject().SetActive(false);
    Transform& keep = Scenes.CreateObject("Keep").GetTransform();
    Transform& boss = Scenes.CreateObject("Boss").GetTransform();
    close.LookAt = &keep;

    // Returns the entity so that a test can check that the request ended with the run.
    auto request = [&](engine::render::VirtualCamera* target, Transform* lookAt) {
        const engine::ecs::Entity e = World->NewEntity();
        SwitchCameraEvent& event = World->Get<SwitchCameraEvent>(e);
        event.TargetCamera = target;
        event.LookAt = lookAt;
        return e;
    };
    const engine::ecs::Entity first = request(&close, nullptr);
    Pipeline->Run();
    EXPECT_EQ(wide.Priority, 0);
    EXPECT_EQ(spare.Priority, 0) << "an inactive one cannot take over later";
    EXPECT_EQ(close.Priority, 1);
    EXPECT_EQ(close.LookAt.Get(), &keep) << "no LookAt in the event keeps the camera's own";
    EXPECT_FALSE(World->IsAlive(first));

    request(&wide, &boss);
    request(&close, &boss);
    Pipeline->Run();
    // Priorities become 0 or 1, so a sum of 1 means exactly one camera is on top. The test does
    // not fix which of the two requests is handled last.
    EXPECT_EQ(close.Priority + wide.Priority, 1) << "the last one handled wins";
    EXPECT_EQ(close.LookAt.Get(), &boss);
    // Both cameras look at the boss, so the request that lost the priority still set its own
    // target's LookAt.
    EXPECT_EQ(wide.LookAt.Get(), &boss);
    EXPECT_EQ(World->EntityCount(), 0u);

    // Read back rather than assumed, since either camera may have won above.
    const int closePriority = close.Priority;
    request(nullptr, &boss);
    Pipeline->Run();
    EXPECT_EQ(close.Priority, closePriority) << "a request without a target changes nothing";
    EXPECT_TRUE(Log.Contains("SwitchCameraEvent without a TargetCamera"));
    // A request without a target is used up too, or it would be handled and logged again in each
    // later run.
    EXPECT_EQ(World->EntityCount(), 0u);
}

TEST_F(CameraTest, FollowersCloseTheirShareOfTheGapAndSnapWhenTheShareReachesOne) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    Transform& target = Scenes.CreateObject("Target").GetTransform();
    target.SetPosition(glm::vec3(10.0f, 0.0f, 20.0f));
    struct Case {
        float Smooth;
        float Share; // of the gap per 0.1 s frame
    };
    // Takes the base type so that both followers get the same settings; EasyCameraFollow is passed
    // through it as well.
    const auto aim = [&](CameraFollow& follow, float smooth) {
        follow.Player = &target;
        follow.XOffset = 1.0f;
        follow.YOffset = 2.0f;
        follow.ZOffset = -3.0f;
        follow.Smooth = smooth;
    };
    // The share is Smooth times the 0.1 s frame, held between 0 and 1: 30 gives 3, cut to 1; 10
    // gives just 1; 4 gives 0.4; -2 gives -0.2, raised to 0, so the follower stays put.
    for (const Case c : {Case{30.0f, 1.0f}, Case{10.0f, 1.0f}, Case{4.0f, 0.4f}, Case{-2.0f, 0.0f}}) {
        engine::scene::Object& rig = Scenes.CreateObject("Rig");
        aim(rig.AddComponent<CameraFollow>(), c.Smooth);
        engine::scene::Object& easy = Scenes.CreateObject("Easy");
        aim(easy.AddComponent<EasyCameraFollow>(), c.Smooth);
        Tick(1, 0.1f);
        const std::string name = "Smooth " + std::to_string(c.Smooth);
        // From the origin the goal is the target plus the offsets, (10 + 1, 0 + 2, 20 - 3) = (11,
        // 2, 17). A share of 0.4 ends at (4.4, 0.8, 6.8).
        ExpectVec(rig.GetTransform().GetPosition(), glm::vec3(11.0f, 2.0f, 17.0f) * c.Share, name);
        // Here x and y aim at the follower's own position plus the offset, and z alone at the
        // player: (0 + 1, 0 + 2, 20 - 3). A share of 0.4 ends at (0.4, 0.8, 6.8).
        ExpectVec(easy.GetTransform().GetPosition(), glm::vec3(1.0f, 2.0f, 17.0f) * c.Share,
                  name + ": along z to the player, x and y drift by their offsets");
        Scenes.Destroy(rig);
        Scenes.Destroy(easy);
    }
}

TEST_F(CameraTest, SpinnersTurnAtTheirSpeedAboutTheirOwnOrTheWorldsAxes) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    const glm::quat tilt = engine::scene::EulerDegreesToQuat({90.0f, 0.0f, 0.0f}); // own y is world -z
    struct Case {
        const char* Name;
        bool X, Y, ReverseX, ReverseY;
        RotateSpace Space;
        glm::quat Start;
        glm::quat After; // one second
    };
    // A turn about the object's own axis is multiplied on the right of the start rotation, one
    // about the world's axis on the left. From an unturned start both give the same result, so the
    // tilted cases are what tells the two spaces apart. The last case shows that the reverse flags
    // turn nothing by themselves.
    const Case cases[] = {
        {"y reversed", false, true, false, true, RotateSpace::Self, glm::quat(1, 0, 0, 0),
         engine::scene::EulerDegreesToQuat({0.0f, -90.0f, 0.0f})},
        {"y reversed in world axes", false, true, false, true, RotateSpace::World, glm::quat(1, 0, 0, 0),
         engine::scene::EulerDegreesToQuat({0.0f, -90.0f, 0.0f})},
        {"own y of a tilted object", false, true, false, false, RotateSpace::Self, tilt,
         tilt * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))},
        {"world y of a tilted object", false, true, false, false, RotateSpace::World, tilt,
         glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * tilt},
        {"no axis set", false, false, true, true, RotateSpace::Self, tilt, tilt},
    };
    for (const Case& c : cases) {
        engine::scene::Object& spinner = Scenes.CreateObject("Spinner");
        spinner.GetTransform().SetRotation(c.Start);
        auto& spin = spinner.AddComponent<RotateScript>();
        spin.X = c.X;
        spin.Y = c.Y;
        spin.Z = false;
        spin.ReverseX = c.ReverseX;
        spin.ReverseY = c.ReverseY;
        spin.RotateSpace = c.Space;
        spin.Speed = 90.0f;
        // Ten frames of 0.1 s at 90 degrees a second make a quarter turn, the angle used in the
        // expected rotations.
        Tick(10, 0.1f);
        EXPECT_LT(AngleBetween(spinner.GetTransform().GetRotation(), c.After), 0.05f) << c.Name;
        Scenes.Destroy(spinner);
    }
}

TEST_F(CameraTest, BillboardsCopyOrFaceTheMainCamera) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    CameraTransform().SetPosition(glm::vec3(0.0f, 10.0f, -10.0f));
    // Pitched and yawed, so the camera's up is not the world's and a sign that kept the world's up
    // would fail.
    CameraTransform().SetRotation(engine::scene::EulerDegreesToQuat({45.0f, 20.0f, 0.0f}));
    engine::scene::Object& label = Scenes.CreateObject("Label");
    label.AddComponent<LookAtCamera>();
    engine::scene::Object& sign = Scenes.CreateObject("Sign");
    // Off the camera's line of sight, so facing against the camera's view direction differs from
    // pointing at the camera's position. The checks below expect the former.
    sign.GetTransform().SetPosition(glm::vec3(3.0f, 1.0f, 4.0f));
    sign.AddComponent<RotateToCamera>();
    Tick(2);
    const glm::quat camera = CameraTransform().GetRotation();
    EXPECT_LT(AngleBetween(label.GetTransform().GetRotation(), camera), 0.05f);
    ExpectVec(sign.GetTransform().Forward(), -(camera * glm::vec3(0, 0, 1)), "faces back at the camera");
    ExpectVec(sign.GetTransform().Up(), camera * glm::vec3(0, 1, 0), "with the camera's up");
}

} // namespace
} // namespace player_test
