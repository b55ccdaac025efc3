/*
 * Tests enemy shooting, melee swings and weapon drops, one or a few systems at a time, on a
 * prepared scene. A test builds its pipeline, alerts the enemies by writing the components that
 * perception would leave, then alternates engine frames with pipeline runs. Cooldowns are kept as
 * the game time at which an enemy is ready again, so the tests compare that time with Now().
 * Events that no built system consumes stay in the world until a test deletes them.
 */
#include "EnemyAttackTestContext.h"

#include "engine/ecs/Filter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "game/core/components/AttackEvent.h"
#include "game/core/components/AttackToPlayerEvent.h"
#include "game/core/components/CollisionBulletEvent.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/DirectionComponent.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/EnemyAttackSystem.h"
#include "game/enemies/EnemyShootSystem.h"
#include "game/enemies/EnemyWeaponDropedSystem.h"
#include "game/enemies/Weapon.h"
#include "game/gravitygun/GunLayers.h"
#include "game/level/ObjectPoolController.h"
#include "game/player/Boy.h"
#include "game/player/Health.h"
#include "game/player/PlayerCollisionBulletSystem.h"
#include "game/player/PlayerDamageSystem.h"

#include <glm/geometric.hpp>

#include <vector>

namespace enemy_attack_test {
namespace {

using engine::scene::Object;

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class EnemyShootTest : public EnemyAttackContext {
protected:
    std::vector<Bullet*> Flying() { return Scenes.FindObjectsOfType<Bullet>(); }
};

TEST_F(EnemyShootTest, ARangerThatSeesThePlayerFiresFromItsShootPointAlongItsForwardThenWaitsOutItsCooldown) {
    Build<EnemyShootSystem>();
    Alert("Ranger");
    ::Enemy& ranger = TheEnemy("Ranger");
    const float cooldown = ranger.EnemyStats->AttackCooldown;

    Pipeline->Run();
    const std::vector<Bullet*> shots = Flying();
    ASSERT_EQ(shots.size(), 1u);
    // No engine frame has passed since the pipeline ran, so the bullet has not yet moved from
    // where it was spawned.
    ExpectVec(shots[0]->GetTransform().GetPosition(), ranger.ShootPoint->GetPosition(), 1e-4f,
              "from the shoot point");
    // 14 is the bullet speed the context writes into the static data during SetUp.
    ExpectVec(shots[0]->Rigidbody->GetVelocity(), ranger.GetTransform().Forward() * 14.0f, 1e-3f,
              "along its forward");
    EXPECT_NEAR(ranger.GetTransform().Forward().z, -1.0f, 1e-4f) << "it faces the player";
    // The component holds a moment, not a remaining duration: firing sets it to the current time
    // plus the cooldown, and it then stays unchanged until the next shot.
    const float ready = World->Get<TimeComponent>(ranger.Entity).Time;
    EXPECT_NEAR(ready, Now() + cooldown, 1e-5f);

    // Nothing more until the cooldown has run out, and then the next shot.
    TimeComponent& cooldownOver = World->Get<TimeComponent>(ranger.Entity);
    // Stops while the next frame would still reach the ready time, so an early shot fails at the
    // frame where it happens.
    while (Now() + Frame < ready) {
        Step();
        ASSERT_EQ(cooldownOver.Time, ready) << "at " << Now();
    }
    // The first step reaches the ready time and the second allows for rounding at the boundary.
    // The shot may come in either one, which is why the new ready time is compared with a
    // tolerance of a whole frame.
    Step();
    Step();
    EXPECT_NEAR(cooldownOver.Time, Now() + cooldown, Frame + 1e-5f);
    bool fresh = false;
    for (const Bullet* shot : Flying()) {
        // A bullet closer than two frames of flight must be the new one; the first has been flying
        // for the whole cooldown.
        fresh |= glm::distance(shot->GetTransform().GetPosition(), ranger.ShootPoint->GetPosition()) <
                 14.0f * 2 * Frame;
    }
    EXPECT_TRUE(fresh) << "a new bullet leaves the shoot point";
}

TEST_F(EnemyShootTest, OnlyTheFirstReadyRangerFiresInAFrameAndOneThatDoesNotSeeThePlayerNeverFires) {
    Build<EnemyShootSystem>();
    Alert("Ranger");
    Alert("SecondRanger");
    Alert("Melee"); // melee enemies never shoot
    Pipeline->Run();
    EXPECT_EQ(Flying().size(), 1u);
    EXPECT_GT(World->Get<TimeComponent>(TheEnemy("Ranger").Entity).Time, 0.0f);
    // A shot would have moved this time forward, so a value still at 0 shows that the second
    // ranger was ready but did not get to fire.
    EXPECT_EQ(World->Get<TimeComponent>(TheEnemy("SecondRanger").Entity).Time, 0.0f)
        << "its turn is next frame";
    Step();
    EXPECT_EQ(Flying().size(), 2u);
    EXPECT_GT(World->Get<TimeComponent>(TheEnemy("SecondRanger").Entity).Time, 0.0f);

    // Heard, not seen: the cooldown runs out and still nothing comes.
    World->Get<TimeComponent>(TheEnemy("Ranger").Entity).Time = 0.0f;
    // With both cooldowns over and the targets still set, the missing view of the player is all
    // that can hold the rangers back. A shot would show as a time above 0.
    World->Get<TimeComponent>(TheEnemy("SecondRanger").Entity).Time = 0.0f;
    TheEnemy("Ranger").FieldOfView->PlayerTarget = nullptr;
    TheEnemy("SecondRanger").FieldOfView->PlayerTarget = nullptr;
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_EQ(World->Get<TimeComponent>(TheEnemy("Ranger").Entity).Time, 0.0f);
    EXPECT_EQ(World->Get<TimeComponent>(TheEnemy("SecondRanger").Entity).Time, 0.0f);
}

/// A bullet of the pool fired by hand at `velocity` from `from`.
Bullet& Fire(glm::vec3 from, glm::vec3 velocity) {
    Object* shot = ObjectPoolController::Instance()->SpawnFromPool("bullet", from, glm::quat(1, 0, 0, 0));
    Bullet* bullet = shot ? shot->GetComponent<Bullet>() : nullptr;
    // The function returns a reference, so an empty pool has to end the test here instead of
    // giving back nothing.
    if (!bullet) {
        throw std::runtime_error("the bullet pool gave nothing");
    }
    bullet->Rigidbody->SetVelocity(velocity);
    return *bullet;
}

TEST_F(EnemyShootTest, ABulletKeepsItsSpeedThroughItsOneBounceAndIsPutAwayAtItsSecondContact) {
    Build<EnemyShootSystem>();
    Bullet& bullet = Fire({0.0f, 1.2f, -10.0f}, {14.0f, 0.0f, 0.0f});
    Object& object = bullet.GetObject();

    bool bounced = false;
    // The frame limit ends the loop if the bullet is never put away; the checks after it then fail
    // instead of the test hanging.
    for (int i = 0; i < 240 && object.ActiveInHierarchy(); ++i) {
        Step();
        // The count is 1 only between the two contacts. The second contact puts the bullet away
        // and sets it back to 0, so the last pass enters neither branch, as its velocity no longer
        // matters.
        if (bullet.CollisionCount() == 1) {
            bounced = true;
            const glm::vec3 velocity = bullet.Rigidbody->GetVelocity();
            // Right after the bounce the update has put the speed back; the way is now west.
            EXPECT_NEAR(glm::length(velocity), 14.0f, 1e-3f) << "frame " << i;
            EXPECT_LT(velocity.x, 0.0f) << "frame " << i;
            EXPECT_TRUE(object.ActiveInHierarchy());
        } else if (!bounced) {
            EXPECT_NEAR(glm::length(bullet.Rigidbody->GetVelocity()), 14.0f, 1e-3f) << "frame " << i;
        }
    }
    EXPECT_TRUE(bounced);
    EXPECT_FALSE(object.ActiveInHierarchy()) << "the west wall is its second contact";
    // Being put away after the second contact resets the count, so the bullet has its bounce again
    // when next spawned. The next test shows that one taken while still in flight does not get
    // this.
    EXPECT_EQ(bullet.CollisionCount(), 0);
    EXPECT_FLOAT_EQ(bullet.Speed(), 14.0f);
}

TEST_F(EnemyShootTest, ABulletTakenFromThePoolAfterOneBounceGoesAtItsNextContact) {
    Build<EnemyShootSystem>();
    Bullet& bullet = Fire({0.0f, 1.2f, -10.0f}, {14.0f, 0.0f, 0.0f});
    for (int i = 0; i < 120 && bullet.CollisionCount() == 0; ++i) {
        Step();
    }
    ASSERT_EQ(bullet.CollisionCount(), 1);
    // Every other bullet of the pool goes out first, then this one again, still in flight.
    for (int i = 0; i < 11; ++i) {
        // Eleven spawns use up the others, so the twelfth comes round to the first bullet. They
        // hang high up, at rest and a metre apart, out of the way of the walls and each other.
        Fire({0.0f, 30.0f + i, 0.0f}, {0.0f, 0.0f, 0.0f});
    }
    Bullet& again = Fire({5.0f, 1.2f, -10.0f}, {14.0f, 0.0f, 0.0f});
    ASSERT_EQ(&again, &bullet);
    // Spawning again does not clear the count, so this bullet starts its new flight with its
    // bounce already spent.
    EXPECT_EQ(again.CollisionCount(), 1);
    for (int i = 0; i < 60 && again.GetObject().ActiveInHierarchy(); ++i) {
        Step();
    }
    EXPECT_FALSE(again.GetObject().ActiveInHierarchy()) << "no bounce left: the east wall puts it away";
}

TEST_F(EnemyShootTest, ABulletThatReachesTheLivingPlayerCostsOnePointAndIsUsedUp) {
    // The order matters: the collision system turns a hit into damage and the damage system takes
    // it off the health, before the removals at the end clear the one-frame events.
    BuildWithRemovals<EnemyShootSystem, PlayerCollisionBulletSystem, PlayerDamageSystem>();
    ::Health& health = *ThePlayer().Boy->Health;
    ASSERT_FLOAT_EQ(health.CurrentHealth, 3.0f);
    Alert("Ranger");
    Pipeline->Run();
    ASSERT_EQ(Flying().size(), 1u);
    TheEnemy("Ranger").FieldOfView->PlayerTarget = nullptr; // one shot only
    // The reference stays usable after the hit, because a used bullet is deactivated and kept by
    // the pool.
    Bullet& bullet = *Flying()[0];
    for (int i = 0; i < 90 && bullet.GetObject().ActiveInHierarchy(); ++i) {
        Step();
    }
    Step();
    EXPECT_FALSE(bullet.GetObject().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(health.CurrentHealth, 2.0f);
    // The removals added by BuildWithRemovals do not include this event, so the systems themselves
    // must have taken it off.
    EXPECT_FALSE(World->Has<CollisionBulletEvent>(PlayerEntity()));
}

class EnemyAttackSystemTest : public EnemyAttackContext {
protected:
    void SetUp() override {
        // The base SetUp comes first, since Build needs the world it prepares.
        EnemyAttackContext::SetUp();
        Build<EnemyAttackSystem>();
    }
    bool Swings(const std::string& name) { return World->Has<AttackEvent>(TheEnemy(name).Entity); }
    void Walk(const std::string& name, glm::vec3 direction) {
        World->Get<DirectionComponent>(TheEnemy(name).Entity).Direction = direction;
    }
};

TEST_F(EnemyAttackSystemTest, AMeleeEnemyInReachSwingsOnceItsCooldownIsOverAndNotWhileItStillWalks) {
    Alert("Melee");
    Alert("MeleeFar");
    Alert("Ranger");
    Walk("MeleeFar", {1.0f, 0.0f, 0.0f}); // still closing in
    Pipeline->Run();
    EXPECT_TRUE(Swings("Melee")) << "alerted in reach: at once";
    EXPECT_FALSE(Swings("MeleeFar"));
    EXPECT_FALSE(Swings("Ranger")) << "rangers shoot instead";
    const float ready = World->Get<TimeComponent>(TheEnemy("Melee").Entity).Time;
    EXPECT_NEAR(ready, Now() + TheEnemy("Melee").EnemyStats->AttackCooldown, 1e-5f);

    // The animator takes the event; the next swing waits for the cooldown.
    World->Del<AttackEvent>(TheEnemy("Melee").Entity);
    while (Now() + Frame < ready) {
        Step();
        ASSERT_FALSE(Swings("Melee")) << "at " << Now();
    }
    Step();
    Step();
    EXPECT_TRUE(Swings("Melee"));
    EXPECT_FALSE(Swings("MeleeFar")) << "never, however long its cooldown has been over";
}

TEST_F(EnemyAttackSystemTest, WhileAnEarlierEnemyIsMidSwingNoLaterOneStartsASwing) {
    Alert("Melee");
    Alert("MeleeFar");
    // Sets the state directly, without an animation clip. MeleeFar is not walking in this test, so
    // the swing in progress is what holds it back.
    TheEnemy("Melee").StateAttack();
    Pipeline->Run();
    EXPECT_FALSE(Swings("Melee"));
    EXPECT_FALSE(Swings("MeleeFar"));
    TheEnemy("Melee").StateIdle();
    Pipeline->Run();
    EXPECT_TRUE(Swings("Melee"));
    // Both start in the same run: a fresh AttackEvent does not block the next enemy, only the
    // attack state does. Rangers differ in firing one per frame.
    EXPECT_TRUE(Swings("MeleeFar"));
}

TEST_F(EnemyAttackContext, ADyingEnemyDropsItsWeaponLooseWhereItIs) {
    Build<EnemyWeaponDropedSystem>();
    ::Enemy& ranger = TheEnemy("Ranger");
    ::Weapon& weapon = *ranger.Weapon;
    // Read before the pipeline runs, since the weapon loses its parent there and must keep its
    // world position.
    const glm::vec3 held = weapon.GetTransform().GetPosition();
    World->Get<DeadEvent>(ranger.Entity);
    Pipeline->Run();

    EXPECT_EQ(weapon.GetTransform().GetParent(), nullptr);
    ExpectVec(weapon.GetTransform().GetPosition(), held, 1e-4f, "where it was held");
    EXPECT_EQ(weapon.GetObject().GetLayer(), GunLayers::Released);
    EXPECT_TRUE(weapon.Rigidbody->GetUseGravity());
    EXPECT_FALSE(weapon.Rigidbody->GetIsKinematic());
    EXPECT_EQ(weapon.SkinnedMeshRenderer->GetTransform().GetParent(), &weapon.GetTransform());
    EXPECT_NE(TheEnemy("SecondRanger").Weapon->GetTransform().GetParent(), nullptr)
        << "only the dead drop theirs";

    World->Del<DeadEvent>(ranger.Entity);
    // Tick moves the engine without running the pipeline, so the fall comes from the rigidbody's
    // gravity alone.
    Tick(60);
    EXPECT_LT(weapon.GetTransform().GetPosition().y, 0.2f) << "it falls to the floor";
}

TEST_F(EnemyAttackContext, TheAttackClipsEventsSwitchTheStateAndTheBlowCarriesWhereAndWhoStruck) {
    ::Enemy& melee = TheEnemy("Melee");
    melee.StateAttack();
    EXPECT_EQ(melee.EnemyState, EnemyState::Attack);
    melee.PlayerAttack();
    melee.StateIdle();
    EXPECT_EQ(melee.EnemyState, EnemyState::Idle);
    int blows = 0;
    World->GetFilter<engine::ecs::Inc<AttackToPlayerEvent>>().Each([&](AttackToPlayerEvent& blow) {
        ++blows;
        ExpectVec(blow.Position, melee.GetTransform().GetPosition(), 1e-5f, "the striker's place");
        EXPECT_EQ(blow.EnemyStats.Get(), melee.EnemyStats.Get());
    });
    // The checks inside Each would pass unnoticed if there were no event, so the count has to be
    // checked too.
    EXPECT_EQ(blows, 1);
}

} // namespace
} // namespace enemy_attack_test
