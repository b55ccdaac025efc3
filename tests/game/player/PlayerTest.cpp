/*
 * Checks how the player object creates and registers its entity, how it handles a bullet's touch,
 * and how its template is put together. Loading the level and ticking once starts the player; the
 * entity appears on the second tick, and only then do the world and runtime hold it. Contacts are
 * passed straight to OnCollisionEnter, so these tests need no real physics collision. The last
 * test does run the physics, to show that the gravity point works as an anchor for a spring.
 */
#include "PlayerTestContext.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/Collision.h"
#include "game/core/components/AnimatorComponent.h"
#include "game/core/components/BoyComponent.h"
#include "game/core/components/CollisionBulletEvent.h"
#include "game/core/components/HealthComponent.h"
#include "game/core/components/InputComponent.h"
#include "game/core/components/MoveComponent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/RigidbodyComponent.h"
#include "game/core/components/RotateComponent.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/player/Boy.h"
#include "game/player/Health.h"

#include <glm/geometric.hpp>

namespace player_test {
namespace {

using PlayerTest = PlayerTestContext;
using engine::ecs::Entity;

TEST_F(PlayerTest, TheEntityComesOneFrameAfterStartWithWhatTheSystemsDriveAndIsRegistered) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    // The first tick only starts the player. Code that runs in this frame has to cope with a null
    // PlayerEntity.
    Tick();
    EXPECT_EQ(World->EntityCount(), 0u) << "nothing in the frame the player starts";
    EXPECT_TRUE(Runtime->PlayerEntity.IsNull());

    Tick();
    ::Player& player = ThePlayer();
    const Entity e = player.Entity;
    ASSERT_TRUE(World->IsAlive(e));
    EXPECT_EQ(World->EntityCount(), 1u);
    // The eight are the player, input, animator, rigidbody, rotate, health, move and boy
    // components read below.
    EXPECT_EQ(World->ComponentCount(e), 8u) << "no direction yet: the joystick adds it";
    EXPECT_EQ(Runtime->PlayerEntity, e);
    EXPECT_EQ(Runtime->Player.Get(), &player);

    ::Boy& boy = *player.Boy;
    // Get would add a missing component instead of failing, so it is the count of eight above that
    // proves they were there before.
    const PlayerComponent& component = World->Get<PlayerComponent>(e);
    EXPECT_EQ(component.Player.Get(), &player);
    EXPECT_EQ(component.GravityPoint.Get(), player.GravityPoint.Get());
    EXPECT_NE(component.GravityPoint.Get(), nullptr);
    EXPECT_EQ(component.CurentMass, 0.0f);
    EXPECT_TRUE(World->Has<InputComponent>(e));
    EXPECT_EQ(World->Get<AnimatorComponent>(e).Animator.Get(), boy.Animator.Get());
    EXPECT_EQ(World->Get<RigidbodyComponent>(e).Rigidbody.Get(), boy.Rigidbody.Get());
    EXPECT_EQ(World->Get<RotateComponent>(e).GameObject.Get(), nullptr);
    EXPECT_EQ(World->Get<HealthComponent>(e).Health.Get(), boy.Health.Get());
    EXPECT_EQ(World->Get<MoveComponent>(e).Speed, 5.0f);
    EXPECT_EQ(World->Get<BoyComponent>(e).Boy.Get(), &boy);
    // The comparisons above would also hold if both sides were null, so the body's parts are
    // checked on their own.
    EXPECT_NE(boy.Animator.Get(), nullptr);
    EXPECT_NE(boy.Rigidbody.Get(), nullptr);
    EXPECT_NE(boy.Health.Get(), nullptr);

    // More frames must not create a second entity.
    Tick(5);
    EXPECT_EQ(World->EntityCount(), 1u) << "made once";
}

TEST_F(PlayerTest, WithoutARunningLevelOrABodyThePlayerSaysSoAndGoesOn) {
    // An empty world pointer in the service stands for no running level. It is set before loading,
    // because the player looks the world up once it runs.
    Service<engine::ecs::World>::Set(std::shared_ptr<engine::ecs::World>());
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    Tick(3);
    EXPECT_TRUE(Log.Contains("Player on 'Player' found no running level; it makes no entity"));
    EXPECT_TRUE(ThePlayer().Entity.IsNull());
    EXPECT_TRUE(Runtime->PlayerEntity.IsNull());

    // The world is put back so that the second player tests only the missing Boy.
    Service<engine::ecs::World>::Set(World);
    engine::scene::Object& bare = Scenes.CreateObject("Bare");
    bare.AddComponent<::Player>();
    Tick(2);
    EXPECT_TRUE(Log.Contains("Player on 'Bare' has no Boy; it cannot move, animate or be hurt"));
    const Entity e = bare.GetComponent<::Player>()->Entity;
    // A missing body is logged but does not stop the entity from being made and registered; its
    // animator and rigidbody references just stay null.
    ASSERT_TRUE(World->IsAlive(e));
    EXPECT_EQ(World->Get<AnimatorComponent>(e).Animator.Get(), nullptr);
    EXPECT_EQ(World->Get<RigidbodyComponent>(e).Rigidbody.Get(), nullptr);
    EXPECT_EQ(Runtime->PlayerEntity, e);
}

/// A contact as the physics delivers it: the other object and the points of the first touch.
engine::scene::Collision Touch(engine::scene::Object& other, std::vector<glm::vec3> points) {
    engine::scene::Collision collision;
    // The collision refers to the object the caller passed, so a player that deactivates it
    // changes the test's own bullet.
    collision.GameObject = &other;
    for (const glm::vec3& point : points) {
        // The points keep the order of the list, so the first one given counts as the first touch.
        // The normal is a fixed upward one, as the tests look only at positions.
        collision.Contacts.push_back({point, glm::vec3(0.0f, 1.0f, 0.0f)});
    }
    return collision;
}

TEST_F(PlayerTest, ABulletThatTouchesThePlayerIsUsedUpAndLeavesOneEventAtTheFirstContactPoint) {
    LoadBare();
    engine::scene::Object& bullet = Scenes.CreateObject("Bullet");
    bullet.Tag = "Bullet";
    engine::scene::Object& crate = Scenes.CreateObject("Crate");
    // Any tag other than Bullet would do here: the crate has to stay active and leave no event.
    crate.Tag = "Target";
    const Entity e = PlayerEntity();

    ThePlayer().OnCollisionEnter(Touch(crate, {glm::vec3(1.0f)}));
    EXPECT_FALSE(World->Has<CollisionBulletEvent>(e)) << "only bullets count";
    EXPECT_TRUE(crate.ActiveSelf());

    // Two contacts in one touch still give a single event, and it takes the first point, not the
    // second or an average of the two.
    ThePlayer().OnCollisionEnter(Touch(bullet, {glm::vec3(2.0f, 1.5f, 3.3f), glm::vec3(2.1f, 1.4f, 3.2f)}));
    ASSERT_TRUE(World->Has<CollisionBulletEvent>(e));
    EXPECT_EQ(World->Get<CollisionBulletEvent>(e).Position, glm::vec3(2.0f, 1.5f, 3.3f));
    EXPECT_FALSE(bullet.ActiveSelf()) << "deactivated at once";
    EXPECT_EQ(World->CountOf("CollisionBulletEvent"), 1u);
    EXPECT_EQ(World->EntityCount(), 1u) << "on the player entity, not one of its own";
}

TEST_F(PlayerTest, ABulletBeforeTheEntityExistsIsStillUsedUp) {
    ASSERT_TRUE(Scenes.LoadSceneFile(Fixture("PlayerBare.json")));
    // After one tick the player has started but has no entity yet, so there is nowhere to put a
    // bullet event.
    Tick();
    engine::scene::Object& bullet = Scenes.CreateObject("Bullet");
    bullet.Tag = "Bullet";
    // The contact list is empty as well, so the player must not read a first point from it.
    ThePlayer().OnCollisionEnter(Touch(bullet, {}));
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_EQ(World->EntityCount(), 0u);
}

TEST_F(PlayerTest, TheTemplateIsAPlayerBodyWithAGravityPointThatAnchorsWithoutTouchingAnything) {
    LoadBare();
    engine::scene::Object& root = Find("Player");
    EXPECT_EQ(root.Tag, "Player");
    EXPECT_EQ(root.GetLayer(), 12);
    auto* body = root.GetComponent<engine::physics::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->GetIsKinematic());
    EXPECT_EQ(body->GetConstraints(), engine::physics::RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(ThePlayer().Collider.Get(), root.GetComponent<engine::physics::CapsuleCollider>());
    EXPECT_EQ(ThePlayer().Boy->Health->CurrentHealth, ThePlayer().Boy->Health->MaxHealth);

    ::GravityPoint& point = *ThePlayer().GravityPoint;
    // The anchor is the rigid body on the gravity point's own object, apart from the player's body
    // on the root.
    engine::physics::Rigidbody* anchor = point.Rigidbody.Get();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(&anchor->GetObject(), &point.GetObject());
    // A kinematic body is not moved by forces, so a heavy load on the spring cannot drag the point
    // away from the player.
    EXPECT_TRUE(anchor->GetIsKinematic());
    EXPECT_TRUE(anchor->Colliders().empty());
    // The offset is taken in world space. It works as "in front" and "above" because the freshly
    // loaded player faces along z.
    const glm::vec3 offset = point.GetTransform().GetPosition() - root.GetTransform().GetPosition();
    EXPECT_NEAR(offset.z, 1.8f, 0.05f) << "in front of the character";
    EXPECT_NEAR(offset.y, 1.5f, 0.2f) << "above the chest, so a heavy box on its spring hangs clear of the floor";

    // A loose ball on a spring to the point is carried along as the player runs, and passes
    // through the point itself, which has nothing to touch.
    engine::scene::Object& ball = Scenes.CreateObject("Ball");
    // The ball starts 0.6 in front of the point, which is also the distance it has to beat at the
    // end.
    ball.GetTransform().LocalPosition = point.GetTransform().GetPosition() + glm::vec3(0.0f, 0.0f, 0.6f);
    ball.AddComponent<engine::physics::SphereCollider>().Radius = 0.15f;
    // Without gravity only the spring moves the ball, so its final position tells about the anchor
    // alone.
    ball.AddComponent<engine::physics::Rigidbody>().SetUseGravity(false);
    ball.SetLayer(10);
    auto& spring = ball.AddComponent<engine::physics::SpringJoint>();
    spring.ConnectedBody = anchor;
    // The connected anchor is not worked out from the starting positions, so the ball is drawn to
    // the point itself and not held at its first offset.
    spring.AutoConfigureConnectedAnchor = false;
    spring.Spring = 60.0f;
    spring.Damper = 4.0f;
    // With no slack allowed, the spring keeps pulling until the ball reaches the point.
    spring.MaxDistance = 0.0f;
    for (int i = 0; i < 90; ++i) {
        // The velocity is set again before each tick, because friction and contacts would
        // otherwise slow the body.
        body->SetVelocity(glm::vec3(3.0f, -2.0f, 0.0f));
        Tick();
    }
    // At 60 frames a second, 90 frames at 3 m/s cover at most 4.5 m from x = 2. Requiring more
    // than 3 m allows for losses but proves that the point really moved.
    EXPECT_GT(root.GetTransform().GetPosition().x, 2.0f + 3.0f) << "the player ran";
    EXPECT_LT(glm::distance(ball.GetTransform().GetPosition(), point.GetTransform().GetPosition()), 0.6f)
        << "pulled onto the moving point";
}

} // namespace
} // namespace player_test
