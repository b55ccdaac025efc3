/*
 * Places tagged colliders around a point, raises blasts as ExplosionEvent entities and checks what
 * one run of the system leaves behind: damage and collision events, broken fractures and bombs
 * switched off. The tests go through Raise and Frame, which share a flag that decides when the
 * last frame's events are dropped. A bomb caught in a blast answers with its own blast one frame
 * later, so chains are followed frame by frame. The last test calls the contact callbacks of
 * ExplosionSphere by hand and does not run the system.
 */
#include "engine/ecs/Systems.h"
#include "engine/physics/FractureOnCollision.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/ExplosionEvent.h"
#include "game/core/components/PlayerDamageEvent.h"
#include "game/gravitygun/ExplosionSphere.h"
#include "game/gravitygun/ExplosionSystem.h"
#include "game/player/Player.h"
#include "tests/game/gravitygun/ImpactTestContext.h"

#include <gtest/gtest.h>

namespace impact_test {
namespace {

/// ExplosionSystem on the level world over static colliders. A frame is the physics step, then
/// the system; what it raised is looked at before EndFrame takes the frame's events away, as the
/// pipeline's removals do. Blasts are raised between frames, as a knock or a bullet raises them.
class ExplosionTest : public ImpactTestContext {
protected:
    void SetUp() override {
        // The reach of a full bomb; a mini bomb gets half of it, 2 m. The distances in the tests
        // are chosen around these two values.
        Config.ExplosionRadius = 4.0f;
        _systems.Add<ExplosionSystem>();
        _systems.Inject(Config);
        _systems.Init();
        Tick();
    }
    void TearDown() override { _systems.Destroy(); }

    // The old events go first, since the next Frame would otherwise drop the new blast along with
    // them. A second Raise before the same Frame finds nothing left to end, so both blasts stay.
    void Raise(glm::vec3 position, BombType type = BombType::Bomb) {
        EndFrame();
        ExplosionEvent& blast = World->Get<ExplosionEvent>(World->NewEntity());
        blast.Position = position;
        blast.BombType = type;
    }
    void Frame() {
        EndFrame();
        Tick();
        _systems.Run();
        // From here the events stay readable until the next Raise or Frame; the flag makes
        // whichever comes first drop them, and the other do nothing.
        _ran = true;
    }
    /// The previous frame's removals, once, before anything of the next frame happens.
    void EndFrame() {
        if (_ran) {
            DropEvents<ExplosionEvent, PlayerDamageEvent, CollisionEvent, BossDamageEvent, DeadEvent>();
            _ran = false;
        }
    }
    /// The blasts of this frame's run, by position.
    std::vector<glm::vec3> Blasts() {
        std::vector<glm::vec3> at;
        for (Entity e : With<ExplosionEvent>()) {
            at.push_back(World->Get<ExplosionEvent>(e).Position);
        }
        return at;
    }

    scene::Object& MakePlayer(glm::vec3 position) {
        scene::Object& player = Thing("Player", position, "Player", 12);
        player.AddComponent<Player>();
        return player;
    }

    StaticData Config;

private:
    // The world belongs to the base class, which is built before this member, so it can be bound
    // here.
    engine::ecs::Systems _systems{*World};
    bool _ran = false;
};

TEST_F(ExplosionTest, ABlastReachesHalfAsFarForAMiniBombAndOnlyAFullOneHurtsThePlayer) {
    MakePlayer({3.5f, 0.0f, 0.0f});
    Enemy& enemy = MakeEnemy("Enemy", {0.0f, 0.0f, 1.5f}, MeleeStats);
    Tick();
    Tick(); // the enemy's entity

    const struct {
        const char* Case;
        glm::vec3 At;
        BombType Type;
        size_t PlayerHits;
        bool EnemyHit;
    } cases[] = {
        {"a bomb 3.5 m from the player and 1.5 m from the enemy", {0.0f, 0.0f, 0.0f}, BombType::Bomb, 1, true},
        {"a mini bomb there reaches only the enemy", {0.0f, 0.0f, 0.0f}, BombType::MiniBomb, 0, true},
        {"a mini bomb right at the player does not hurt it", {3.5f, 0.0f, 0.5f}, BombType::MiniBomb, 0, false},
        {"a bomb 5 m from the enemy, 8.5 m from the player", {-5.0f, 0.0f, 1.5f}, BombType::Bomb, 0, false},
    };
    // The cases share one player and one enemy, and Raise clears the marks of the case before. In
    // the third, the enemy is 3.64 m from the blast, out of a mini bomb's 2 m, while the player is
    // only 0.5 m away and still unhurt.
    for (const auto& c : cases) {
        Raise(c.At, c.Type);
        Frame();
        EXPECT_EQ(Count<PlayerDamageEvent>(), c.PlayerHits) << c.Case;
        EXPECT_EQ(World->Has<CollisionEvent>(enemy.Entity), c.EnemyHit) << c.Case;
    }
}

TEST_F(ExplosionTest, EachThingInRangeGetsWhatItsTagSays) {
    Enemy& enemy = MakeEnemy("Enemy", {1.0f, 0.0f, 0.0f}, MeleeStats);
    scene::Object& boss = Thing("Boss", {0.0f, 0.0f, -2.0f}, "Boss");
    scene::Object& target = Thing("Target", {-1.0f, 0.0f, 0.0f}, "Target");
    target.AddComponent<engine::physics::Fracture>();
    scene::Object& wall = Thing("Wall", {0.0f, 0.0f, 2.0f}, "Wall");
    wall.AddComponent<engine::physics::FractureOnCollision>();
    scene::Object& plainWall = Thing("Plain Wall", {0.0f, 0.0f, 3.0f}, "Wall"); // nothing to break
    scene::Object& player = Thing("Player", {-2.0f, 0.0f, 0.0f}, "Player"); // tagged, but no Player on it
    Tick();
    Tick();

    Raise({0.0f, 0.0f, 0.0f});
    Frame();
    const CollisionEvent* hit = World->TryGet<CollisionEvent>(enemy.Entity);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Collider.Get(), enemy.Collider.Get());
    EXPECT_EQ(hit->CollisionPosition, glm::vec3(1.0f, 0.0f, 0.0f)) << "where the enemy's collider is";
    // A blast has no contact surface, so the normal stays zero and the position is the collider's
    // own.
    EXPECT_EQ(hit->CollisionNormal, glm::vec3(0.0f));
    ASSERT_EQ(Count<BossDamageEvent>(), 1u);
    const Entity bossHit = With<BossDamageEvent>().front();
    EXPECT_NE(bossHit, enemy.Entity) << "a boss's blast damage has an entity of its own";
    EXPECT_EQ(World->Get<BossDamageEvent>(bossHit).Position, boss.GetTransform().GetPosition());
    EXPECT_TRUE(target.GetComponent<engine::physics::Fracture>()->IsBroken());
    // The wall was given a FractureOnCollision, but the lookup by Fracture finds it too. The blast
    // breaks it directly, without any contact force.
    EXPECT_TRUE(wall.GetComponent<engine::physics::Fracture>()->IsBroken());
    EXPECT_TRUE(plainWall.ActiveSelf());
    EXPECT_TRUE(player.ActiveSelf());
    EXPECT_EQ(Count<PlayerDamageEvent>(), 0u) << "a collider tagged Player without a Player behaviour";
}

TEST_F(ExplosionTest, TwoBlastsReachingThePlayerInOneFrameCostTwoHits) {
    MakePlayer({0.0f, 0.0f, 0.0f});
    Raise({1.0f, 0.0f, 0.0f});
    Raise({-1.0f, 0.0f, 0.0f});
    Frame();
    // Each hit needs an entity of its own: two events of one type on the player's entity would
    // merge into one.
    EXPECT_EQ(Count<PlayerDamageEvent>(), 2u);
}

TEST_F(ExplosionTest, ABombSetOffByABlastGoesOffInTheNextFrameAndChainsRunALinkAFrame) {
    // A is 3 m from the first blast, B 3 m beyond A (6 m from the first blast), the player 3 m
    // beyond B: only B's blast reaches it.
    scene::Object& a = MakeBomb("A", {3.0f, 0.0f, 0.0f});
    scene::Object& b = MakeBomb("B", {6.0f, 0.0f, 0.0f}, BombType::Bomb);
    MakePlayer({9.0f, 0.0f, 0.0f});
    Tick();

    Raise({0.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(a.ActiveSelf()) << "A vanishes at once";
    EXPECT_TRUE(b.ActiveSelf());
    EXPECT_EQ(Blasts(), std::vector<glm::vec3>{glm::vec3(0.0f)}) << "A's blast waits for the next frame";

    // The start of this frame drops the first blast. A's blast was not yet among the events, so
    // the system must hold it back separately, or it would be dropped here as well.
    Frame();
    EXPECT_EQ(Blasts(), std::vector<glm::vec3>{glm::vec3(3.0f, 0.0f, 0.0f)}) << "A at its place";
    EXPECT_FALSE(b.ActiveSelf());
    // A's blast is 6 m from the player, out of the 4 m reach; B's, in the next frame, is 3 m away.
    EXPECT_EQ(Count<PlayerDamageEvent>(), 0u);

    Frame();
    EXPECT_EQ(Blasts(), std::vector<glm::vec3>{glm::vec3(6.0f, 0.0f, 0.0f)}) << "then B";
    EXPECT_EQ(Count<PlayerDamageEvent>(), 1u);

    Frame();
    EXPECT_TRUE(Blasts().empty()) << "the chain is over";
}

TEST_F(ExplosionTest, ABombReachedByTwoBlastsInOneFrameGoesOffOnce) {
    scene::Object& bomb = MakeBomb("Bomb", {0.0f, 0.0f, 0.0f}, BombType::MiniBomb);
    Tick();
    Raise({1.0f, 0.0f, 0.0f});
    Raise({-1.0f, 0.0f, 0.0f});
    Frame();
    // The first blast to reach the bomb switches it off, and the second must not queue it again.
    EXPECT_FALSE(bomb.ActiveSelf());
    Frame();
    ASSERT_EQ(Count<ExplosionEvent>(), 1u);
    // The new blast has the bomb's own type, not that of the full blasts that set it off.
    EXPECT_EQ(World->Get<ExplosionEvent>(With<ExplosionEvent>().front()).BombType, BombType::MiniBomb);
}

TEST_F(ExplosionTest, AnExplosionSphereTakesAnEnemysDropsAndReadiesWhatBreaksOnContact) {
    Enemy& enemy = MakeEnemy("Enemy", {0.0f, 0.0f, 0.0f}, MeleeStats);
    scene::Object& wall = Thing("Wall", {5.0f, 0.0f, 0.0f}, "Wall");
    auto& fracture = wall.AddComponent<engine::physics::FractureOnCollision>();
    // Starts above zero so that the drop to zero is visible; with no threshold left, the wall
    // gives way at the next contact however weak.
    fracture.ForceThreshold = 50.0f;
    Tick();
    Tick();
    scene::Object& sphere = Scenes().CreateObject("Sphere");
    ExplosionSphere& blast = sphere.AddComponent<ExplosionSphere>();

    // The contacts are made by hand, so the distance between the sphere and the things it touches
    // plays no part.
    blast.OnTriggerEnter(Contact(enemy.GetObject(), glm::vec3(0.0f)));
    EXPECT_TRUE(World->Has<DeadEvent>(enemy.Entity));
    EXPECT_TRUE(Log.Contains("collision tag Enemy"));
    blast.OnCollisionEnter(Contact(wall, glm::vec3(0.0f)));
    EXPECT_EQ(fracture.ForceThreshold, 0.0f);
    EXPECT_FALSE(fracture.IsBroken()) << "it breaks at its next contact, not now";
    EXPECT_TRUE(Log.Contains("collision tag Wall"));
}

} // namespace
} // namespace impact_test
