/*
 * Checks how a direction on an entity becomes body velocity, heading and animator parameters. A
 * test writes the direction, runs the pipeline once and reads the results from the player's body
 * and animator; where physics or animation states matter, a Tick follows each run. The systems run
 * in the order move, rotate, animator, speed animation, and share their data through the entity's
 * components. Dead players, enemies and entities with empty references then show which passes skip
 * whom.
 */
#include "PlayerTestContext.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/core/components/AnimatorComponent.h"
#include "game/core/components/AttackEvent.h"
#include "game/core/components/BoyComponent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/MoveComponent.h"
#include "game/core/components/RigidbodyComponent.h"
#include "game/core/components/RotateComponent.h"
#include "game/core/components/TargetComponent.h"
#include "game/player/AnimatorSystem.h"
#include "game/player/Boy.h"
#include "game/player/MoveSystem.h"
#include "game/player/RotateSystem.h"
#include "game/player/SpeedAnimationSystem.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace player_test {
namespace {

using engine::ecs::Entity;

/// The four systems that follow the joystick, in pipeline order, on the bare level's player.
class MovementSystemsTest : public PlayerTestContext {
protected:
    void SetUp() override {
        // The base set-up comes first, then the level, and only then the pipeline, so that the
        // systems are built on a world that already holds the player.
        PlayerTestContext::SetUp();
        LoadBare();
        Build<MoveSystem, RotateSystem, AnimatorSystem, SpeedAnimationSystem>();
    }

    // Writes the component directly, in place of a joystick. Get adds it on first use, since the
    // player's entity starts without a direction.
    void Steer(glm::vec3 direction) { World->Get<DirectionComponent>(PlayerEntity()).Direction = direction; }
    engine::physics::Rigidbody& Body() { return *ThePlayer().Boy->Rigidbody; }
    engine::anim::Animator& Anim() { return *ThePlayer().Boy->Animator; }
    glm::vec3 Heading() { return ThePlayer().Boy->GetTransform().Forward(); }
};

// Compares axis by axis with a small tolerance, because normalised headings and rotations carry
// rounding errors.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(MovementSystemsTest, TheJoystickSetsVelocityHeadingRunFlagAndBlend) {
    struct Case {
        const char* Name;
        glm::vec3 Direction;
        // This is the direction times 5 on x and z, with a fixed -2 on y: (0.6, 0, 0.6) gives (3,
        // -2, 3).
        glm::vec3 Velocity; // at speed 5
        glm::vec3 Heading;
        bool Run;
        // This is |x| + |z|, capped at 1, and not the length. For (-0.4, 0, 0.2) it is 0.6
        // although the length is about 0.45, and for the diagonal 1.2 is capped to 1.
        float Blend;
    };
    const float diagonal = 1.0f / std::sqrt(2.0f);
    // The order matters: "released" expects the heading (0, 0, -1) that the case before it left
    // behind.
    const Case cases[] = {
        {"right", {1, 0, 0}, {5, -2, 0}, {1, 0, 0}, true, 1.0f},
        {"diagonal at 0.85 counts as full run", {0.6f, 0, 0.6f}, {3, -2, 3}, {diagonal, 0, diagonal}, true, 1.0f},
        {"a little back", {0, 0, -0.3f}, {0, -2, -1.5f}, {0, 0, -1}, true, 0.3f},
        {"released keeps the last heading", {0, 0, 0}, {0, -2, 0}, {0, 0, -1}, false, 0.0f},
        {"left and a bit", {-0.4f, 0, 0.2f}, {-2, -2, 1}, glm::normalize(glm::vec3(-0.4f, 0, 0.2f)), true, 0.6f},
    };
    for (const Case& c : cases) {
        // A non-zero value on each axis shows that the velocity is replaced as a whole, and not
        // added to or kept on y.
        Body().SetVelocity(glm::vec3(9.0f, 9.0f, 9.0f)); // whatever physics left
        Steer(c.Direction);
        Pipeline->Run();
        ExpectVec(Body().GetVelocity(), c.Velocity, c.Name);
        ExpectVec(Heading(), c.Heading, c.Name);
        EXPECT_EQ(Anim().GetBool("isRun"), c.Run) << c.Name;
        EXPECT_NEAR(Anim().GetFloat("RunBlend"), c.Blend, 1e-6f) << c.Name;
        EXPECT_FALSE(Anim().GetBool("isDead")) << c.Name;
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Log.Lines().empty()) << Log.Lines().front();
}

TEST_F(MovementSystemsTest, RunningDrivesTheBodyAndTheAnimatorOverFrames) {
    // Sixty frames make up the second named below. The direction is written again before each run,
    // as a joystick would do.
    for (int i = 0; i < 60; ++i) {
        Steer(glm::vec3(0.0f, 0.0f, 1.0f));
        Pipeline->Run();
        Tick();
    }
    // The player starts at z = 3. A full second at 5 m/s would end at 8, and the bound of 6.5
    // leaves room for friction and the start of the run.
    EXPECT_GT(ThePlayer().GetTransform().GetPosition().z, 3.0f + 3.5f) << "a second at 5 m/s, less friction";
    EXPECT_NEAR(ThePlayer().GetTransform().GetPosition().y, 0.0f, 0.05f) << "stays on the floor";
    EXPECT_EQ(Anim().GetCurrentAnimatorStateInfo().Name, "Run");

    // Half a second gives the animator time to finish its transition back to Idle.
    for (int i = 0; i < 30; ++i) {
        Steer(glm::vec3(0.0f));
        Pipeline->Run();
        Tick();
    }
    EXPECT_EQ(Anim().GetCurrentAnimatorStateInfo().Name, "Idle");
    ExpectVec(Heading(), glm::vec3(0, 0, 1), "still facing the way it ran");
}

TEST_F(MovementSystemsTest, ADeadPlayerIsNotDrivenAndFallsOverExceptInAFrameWithASwingPending) {
    const Entity player = PlayerEntity();
    World->Get<DeadFlag>(player);
    // A velocity the steering could not produce: for a living player the run would replace it with
    // (0, -2, 5).
    Body().SetVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    Steer(glm::vec3(0.0f, 0.0f, 1.0f));
    Pipeline->Run();
    ExpectVec(Body().GetVelocity(), glm::vec3(1, 0, 0), "MoveSystem leaves a dead body alone");
    EXPECT_TRUE(Anim().GetBool("isDead"));

    // An enemy with a pending swing: the attack pass ends the run before the death pass.
    engine::scene::Object& enemy = Scenes.CreateObject("Enemy");
    auto& enemyAnimator = enemy.AddComponent<engine::anim::Animator>();
    enemyAnimator.Controller = Anim().Controller;
    const Entity e = World->NewEntity();
    World->Get<AnimatorComponent>(e).Animator = &enemyAnimator;
    World->Get<EnemyComponent>(e);
    World->Get<AttackEvent>(e);
    // Cleared by hand so that the next check shows whether the death pass ran in this frame, since
    // the run above had already set it.
    Anim().SetBool("isDead", false);
    Steer(glm::vec3(0.0f));
    Pipeline->Run();
    EXPECT_FALSE(Anim().GetBool("isDead")) << "the death pass was skipped this frame";
    EXPECT_FALSE(Anim().GetBool("isRun")) << "the movement pass before it ran";
    // Ending the animator system's run early must not stop the pipeline: the speed animation after
    // it still writes the blend.
    EXPECT_EQ(Anim().GetFloat("RunBlend"), 0.0f) << "later systems run as usual";

    World->Del<AttackEvent>(e);
    // Without the swing the next run marks the player dead, so a pending attack only delays the
    // fall.
    Pipeline->Run();
    EXPECT_TRUE(Anim().GetBool("isDead"));
    // The flag alone does not change the state at once; the animator needs frames to reach Dead.
    Tick(60);
    EXPECT_EQ(Anim().GetCurrentAnimatorStateInfo().Name, "Dead");
}

TEST_F(MovementSystemsTest, AnEnemyIsAlertedExactlyWhileItHasATargetAndIsNeverMarkedDead) {
    // The file has to be written before the asset is loaded below. Its single state has no
    // transitions, so only the parameters set by the systems can change.
    Write("test/Enemy.json", R"({"type": "AnimatorController", "Parameters": [
        {"Name": "isRun", "Type": "Bool"}, {"Name": "isTarget", "Type": "Bool"}, {"Name": "isWalk", "Type": "Bool"},
        {"Name": "isDead", "Type": "Bool"}, {"Name": "RunBlend", "Type": "Float"}],
        "Layers": [{"States": [{"Name": "Idle"}]}]})");
    engine::scene::Object& body = Scenes.CreateObject("Enemy");
    auto& animator = body.AddComponent<engine::anim::Animator>();
    animator.Controller = Engine.Assets().LoadAs<engine::anim::AnimatorController>("test/Enemy.json");
    const Entity e = World->NewEntity();
    World->Get<AnimatorComponent>(e).Animator = &animator;
    World->Get<EnemyComponent>(e);
    World->Get<DirectionComponent>(e).Direction = glm::vec3(0.3f, 0.0f, 0.0f);

    Pipeline->Run();
    EXPECT_FALSE(animator.GetBool("isTarget"));
    EXPECT_TRUE(animator.GetBool("isRun"));
    EXPECT_NEAR(animator.GetFloat("RunBlend"), 0.3f, 1e-6f);

    World->Get<TargetComponent>(e);
    // The enemy carries no DeadFlag, so a death pass that also handled enemies would write false
    // here. A value that stays true shows it was left alone.
    animator.SetBool("isDead", true);
    Pipeline->Run();
    EXPECT_TRUE(animator.GetBool("isTarget"));
    EXPECT_TRUE(animator.GetBool("isDead")) << "the death pass is the player's only";
}

TEST_F(MovementSystemsTest, ABodyWithoutItsPartsOrABadDirectionIsSkipped) {
    // This entity matches the systems' components, but its body, animator and other references are
    // empty. The test passes for it if the run gets through without using them.
    const Entity e = World->NewEntity();
    World->Get<RigidbodyComponent>(e);
    World->Get<MoveComponent>(e).Speed = 3.0f;
    World->Get<DirectionComponent>(e).Direction = glm::vec3(1.0f, 0.0f, 0.0f);
    World->Get<AnimatorComponent>(e);
    World->Get<BoyComponent>(e);
    World->Get<RotateComponent>(e);
    const glm::quat before = ThePlayer().GetTransform().GetRotation();
    // A NaN in the heading would spread into the rotation, and since NaN is not equal to itself
    // the comparison below would then fail.
    Steer(glm::vec3(std::nanf(""), 0.0f, 1.0f));
    Pipeline->Run();
    EXPECT_EQ(ThePlayer().GetTransform().GetRotation(), before) << "no turn towards nowhere";
}

} // namespace
} // namespace player_test
