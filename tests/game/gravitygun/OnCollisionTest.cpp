/*
 * Feeds hand-made contacts to OnCollision and checks what comes out: impact events, hits on
 * enemies and bosses, explosions, broken boxes and dropped coins. The force of a contact is half
 * the other side's mass times the relative speed squared, and the tests choose masses and speeds
 * that land just on or beside a threshold. Contacts are passed straight to OnCollisionEnter, so a
 * result does not depend on the physics step. Enemies need two frames before their entity exists,
 * and events pile up in the world until a test removes them, so the order of ticks, knocks and
 * removals matters.
 */
#include "engine/core/Random.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/core/Service.h"
#include "game/core/components/BossDamageEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/ExplosionEvent.h"
#include "game/gravitygun/OnCollision.h"
#include "game/level/ObjectPoolController.h"
#include "tests/game/gravitygun/ImpactTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The velocity (0, -6, 8) has length 10. The ground counts as 1 kg and gives 0.5 x 1 x 100 = 50,
// the 4 kg crate gives 0.5 x 4 x 100 = 200.
TEST(OnCollisionTest, EveryContactRaisesAnImpactWithHalfTheOtherMassTimesTheSpeedSquared) {
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    auto world = std::make_shared<engine::ecs::World>();
    // The impacts are looked for in this world, so it has to be registered before the first
    // contact.
    Service<engine::ecs::World>::Set(world);
    engine::scene::Object& box = engine.Scenes().CreateObject("Box");
    auto& onCollision = box.AddComponent<OnCollision>();
    auto& other = engine.Scenes().CreateObject("Crate").AddComponent<engine::physics::Rigidbody>();
    other.SetMass(4.0f);

    engine::scene::Collision ground; // the ground has no body: it counts as 1 kg
    ground.RelativeVelocity = {0.0f, -6.0f, 8.0f};
    ground.Contacts.push_back({{1.0f, 0.0f, 2.0f}, {0.0f, 1.0f, 0.0f}});
    // The copies differ from the ground contact in one thing each, the body here and the contact
    // points below, so a different result can only come from that.
    engine::scene::Collision crate = ground;
    crate.Rigidbody = &other;
    engine::scene::Collision touchless = ground;
    touchless.Contacts.clear();

    onCollision.OnCollisionEnter(ground);
    onCollision.OnCollisionEnter(crate);
    onCollision.OnCollisionEnter(touchless);
    auto& raised = world->GetFilter<engine::ecs::Inc<CollisionEvent>>();
    std::vector<CollisionEvent> events;
    for (engine::ecs::Entity e : raised) {
        events.push_back(raised.Get<CollisionEvent>(e));
    }
    ASSERT_EQ(events.size(), 2u) << "a contact without contact points raises nothing";
    EXPECT_FLOAT_EQ(events[0].ImpactForce, 50.0f);
    EXPECT_FLOAT_EQ(events[1].ImpactForce, 200.0f);
    EXPECT_EQ(events[0].CollisionPosition, glm::vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(events[0].CollisionNormal, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(events[0].Collider);
    // The registry is static and would carry this test's world into the next test.
    Service<engine::ecs::World>::Set(nullptr);
}

} // namespace

namespace impact_test {

using OnCollisionBranches = ImpactTestContext;

// The threshold itself breaks the box. With 2 kg at 4 m/s the force is 0.5 x 2 x 16 = 16, which
// breaks at 16 and not at 17; the wall's velocity (0, 6, 8) has length 10 and gives 0.5 x 1 x 100
// = 50.
TEST_F(OnCollisionBranches, ABoxBreaksFromExactlyItsThresholdWithABodylessSideCountingOneKilogram) {
    const struct {
        const char* Case;
        float OtherMass; // 0: the other side has no body
        glm::vec3 Velocity;
        float Threshold;
        bool Breaks;
    } cases[] = {
        {"2 kg at 4 m/s is 16 against 16", 2.0f, {4.0f, 0.0f, 0.0f}, 16.0f, true},
        {"2 kg at 4 m/s is 16 against 17", 2.0f, {0.0f, 0.0f, -4.0f}, 17.0f, false},
        {"a wall at 10 m/s is 50 against 50", 0.0f, {0.0f, 6.0f, 8.0f}, 50.0f, true},
        {"a wall at 10 m/s is 50 against 51", 0.0f, {0.0f, 6.0f, 8.0f}, 51.0f, false},
    };
    for (const auto& c : cases) {
        scene::Object& box = MakeBox(std::string("Box ") + c.Case, c.Threshold);
        // Body adds a Rigidbody and Thing does not, so a mass of 0 in the table leads to a contact
        // without a body.
        scene::Object& other = c.OtherMass > 0.0f ? Body("Crate", c.OtherMass).GetObject() : Thing("Wall");
        box.GetComponent<OnCollision>()->OnCollisionEnter(Contact(other, c.Velocity));
        EXPECT_EQ(box.GetComponent<engine::physics::Fracture>()->IsBroken(), c.Breaks) << c.Case;
        // A box that breaks is also switched off, and one that holds stays active.
        EXPECT_EQ(box.ActiveSelf(), !c.Breaks) << c.Case;
    }
    // Every contact raised its impact, broken or not, with its force.
    std::vector<float> forces;
    for (Entity e : With<CollisionEvent>()) {
        forces.push_back(World->Get<CollisionEvent>(e).ImpactForce);
    }
    EXPECT_THAT(forces, testing::ElementsAre(16.0f, 16.0f, 50.0f, 50.0f));
}

// At 80 kg and 30 m/s the force is 0.5 x 80 x 900 = 36000, far over the thresholds of 20, 60 and
// 10 used here. What holds the reaction back is therefore the tag of the other side and not a weak
// knock.
TEST_F(OnCollisionBranches, TheFloorAndThePlayerOnlyRaiseTheImpactHoweverHardTheyHit) {
    Enemy& enemy = MakeEnemy("Enemy", {5.0f, 0.0f, 0.0f}, MeleeStats);
    scene::Object& bomb = MakeBomb("Bomb", {-5.0f, 0.0f, 0.0f});
    scene::Object& box = MakeBox("Box", 10.0f);
    Tick();
    Tick(); // the enemy's entity
    ASSERT_TRUE(World->IsAlive(enemy.Entity));
    for (const char* tag : {"Floor", "Player"}) {
        Log.Clear();
        scene::Object& other = Body(tag, 80.0f, tag).GetObject();
        const glm::vec3 hard{0.0f, -30.0f, 0.0f};
        for (scene::Object* target : {&enemy.GetObject(), &bomb, &box}) {
            target->GetComponent<OnCollision>()->OnCollisionEnter(Contact(other, hard));
        }
        EXPECT_EQ(Count<CollisionEvent>(), 3u) << tag << ": one impact each, and no hit on the enemy";
        // An impact lives on an entity of its own, while a hit is put on the enemy's entity. That
        // is how the two are told apart, as both are a CollisionEvent.
        EXPECT_FALSE(World->Has<CollisionEvent>(enemy.Entity)) << tag;
        EXPECT_EQ(Count<ExplosionEvent>(), 0u) << tag;
        EXPECT_TRUE(bomb.ActiveSelf()) << tag;
        EXPECT_FALSE(box.GetComponent<engine::physics::Fracture>()->IsBroken()) << tag;
        EXPECT_FALSE(Log.Contains("CollisionEnemy")) << tag;
        // Without this the second tag would count six impacts instead of three.
        DropEvents<CollisionEvent>();
    }
}

// A 2 kg crate makes the force equal to the speed squared, so the root of 99 and a speed of 10
// fall on either side of the threshold of 100. On layer 9 even a force of 1000000 does nothing.
TEST_F(OnCollisionBranches, ABombOnTheGunNeverGoesOffAndAFiredOneGoesOffFromAHundred) {
    scene::Object& bomb = MakeBomb("Bomb", {0.0f, 0.0f, 0.0f}, BombType::MiniBomb, 100.0f);
    scene::Object& wall = Body("Crate", 2.0f).GetObject(); // force = |v|^2

    bomb.SetLayer(9);
    bomb.GetComponent<OnCollision>()->OnCollisionEnter(Contact(wall, {1000.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Count<ExplosionEvent>(), 0u) << "held by the gun";
    // Layer 8 stands for a fired bomb here; the object, its threshold and the crate stay the same.
    bomb.SetLayer(8);
    bomb.GetComponent<OnCollision>()->OnCollisionEnter(Contact(wall, {std::sqrt(99.0f), 0.0f, 0.0f}));
    EXPECT_EQ(Count<ExplosionEvent>(), 0u) << "fired, 99 is not enough";
    EXPECT_FALSE(Log.Contains("Bomb"));
    bomb.GetComponent<OnCollision>()->OnCollisionEnter(Contact(wall, {0.0f, 10.0f, 0.0f}, {1.0f, 2.0f, 3.0f}));
    ASSERT_EQ(Count<ExplosionEvent>(), 1u) << "fired, 100 sets it off";
    // The blast takes its place from the contact point, not from the bomb, which sits at the
    // origin.
    const ExplosionEvent& blast = World->Get<ExplosionEvent>(With<ExplosionEvent>().front());
    EXPECT_EQ(blast.Position, glm::vec3(1.0f, 2.0f, 3.0f)) << "where it hit";
    EXPECT_EQ(blast.BombType, BombType::MiniBomb);
    EXPECT_FALSE(bomb.ActiveSelf()) << "the bomb is gone";
    EXPECT_TRUE(Log.Contains("Bomb"));

    // Gone, it does not go off again, whoever calls.
    bomb.GetComponent<Bomb>()->Explosion(glm::vec3(0.0f));
    EXPECT_EQ(Count<ExplosionEvent>(), 1u);
}

// The bullet's force is 0.5 x 0.1 x 1 = 0.05, below all three thresholds of 1000, 60 and 10. A
// reaction here comes from the Bullet tag, and the box, which goes by force alone, stays whole.
TEST_F(OnCollisionBranches, ABulletAlwaysHitsAnEnemySetsOffABombButBreaksABoxOnlyByForce) {
    Enemy& enemy = MakeEnemy("Enemy", {5.0f, 0.0f, 0.0f}, MeleeStats, 1000.0f);
    scene::Object& bomb = MakeBomb("Bomb", {-5.0f, 0.0f, 0.0f});
    scene::Object& box = MakeBox("Box", 10.0f);
    Tick();
    Tick();
    scene::Object& bullet = Body("Bullet", 0.1f, "Bullet").GetObject();
    // Body adds no collider, and Contact copies whatever the object has. Without this one the hit
    // could not name the bullet's collider.
    bullet.AddComponent<engine::physics::BoxCollider>();
    const glm::vec3 slow{0.0f, 0.0f, 1.0f};

    enemy.GetObject().GetComponent<OnCollision>()->OnCollisionEnter(Contact(bullet, slow, {5.0f, 1.0f, 0.0f}));
    const CollisionEvent* hit = World->TryGet<CollisionEvent>(enemy.Entity);
    ASSERT_NE(hit, nullptr) << "a slow bullet still hits";
    EXPECT_EQ(hit->Collider.Get(), bullet.GetComponent<engine::physics::Collider>());
    EXPECT_EQ(hit->CollisionPosition, glm::vec3(5.0f, 1.0f, 0.0f));
    // A hit leaves the normal at zero although the contact has one pointing up; the impact event
    // is the one that carries it.
    EXPECT_EQ(hit->CollisionNormal, glm::vec3(0.0f));
    EXPECT_TRUE(Log.Contains("CollisionEnemy"));
    EXPECT_TRUE(Log.Contains("Bullet"));

    box.GetComponent<OnCollision>()->OnCollisionEnter(Contact(bullet, slow));
    EXPECT_FALSE(box.GetComponent<engine::physics::Fracture>()->IsBroken());
    // The bomb's own OnCollision weighs the knock; its Bomb goes off on any bullet.
    bomb.GetComponent<OnCollision>()->OnCollisionEnter(Contact(bullet, slow));
    EXPECT_EQ(Count<ExplosionEvent>(), 0u);
    // Called on the Bomb component itself, since the call above reaches only OnCollision, whose
    // threshold of 60 the bullet misses.
    bomb.GetComponent<Bomb>()->OnCollisionEnter(Contact(bullet, slow, {-5.0f, 0.5f, 0.0f}));
    ASSERT_EQ(Count<ExplosionEvent>(), 1u);
    EXPECT_EQ(World->Get<ExplosionEvent>(With<ExplosionEvent>().front()).Position, glm::vec3(-5.0f, 0.5f, 0.0f));
}

// The crate gives 0.5 x 4 x 25 = 50 against a threshold of 20, so the same knock is a hit before
// the change of layer and none after it.
TEST_F(OnCollisionBranches, ABodyLyingDeadIsHitByBulletsButNotByKnocks) {
    Enemy& enemy = MakeEnemy("Enemy", {0.0f, 0.0f, 0.0f}, MeleeStats, 20.0f);
    Tick();
    Tick();
    scene::Object& crate = Body("Crate", 4.0f).GetObject();
    OnCollision& onCollision = *enemy.GetObject().GetComponent<OnCollision>();

    onCollision.OnCollisionEnter(Contact(crate, {0.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(World->Has<CollisionEvent>(enemy.Entity)) << "alive, 50 against 20 is a hit";
    // The event stays on the entity until removed, and a leftover would make the next check see a
    // hit that did not happen.
    World->Del<CollisionEvent>(enemy.Entity);

    // Death is read from the layer of the object that holds the Boy's Rigidbody, here the child
    // Hips, and not from the layer of the enemy object.
    enemy.Boy->Rigidbody->GetObject().SetLayer(8);
    Log.Clear();
    onCollision.OnCollisionEnter(Contact(crate, {0.0f, 0.0f, 5.0f}));
    EXPECT_FALSE(World->Has<CollisionEvent>(enemy.Entity)) << "dead";
    EXPECT_FALSE(Log.Contains("CollisionEnemy"));
    scene::Object& bullet = Body("Bullet", 0.1f, "Bullet").GetObject();
    onCollision.OnCollisionEnter(Contact(bullet, {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(World->Has<CollisionEvent>(enemy.Entity)) << "a bullet still counts";
}

// The 4 kg crate gives twice the speed squared: 18 at 3 m/s misses the threshold of 20, and 200 at
// 10 m/s passes it. The cooldown of 1.5 s is set on BossStats by the test context.
TEST_F(OnCollisionBranches, ABossTakesAHardKnockThenIgnoresEveryContactForItsCooldown) {
    Enemy& boss = MakeEnemy("Boss", {0.0f, 0.0f, 0.0f}, BossStats, 20.0f);
    Tick();
    Tick();
    ASSERT_TRUE(World->IsAlive(boss.Entity));
    OnCollision& onCollision = *boss.GetObject().GetComponent<OnCollision>();
    scene::Object& crate = Body("Crate", 4.0f).GetObject(); // 2 x |v|^2
    scene::Object& bullet = Body("Bullet", 0.1f, "Bullet").GetObject();
    auto knock = [&](scene::Object& other, float speed) {
        // Clears the events of the previous knock, so that each check sees the result of one
        // contact only.
        DropEvents<CollisionEvent, BossDamageEvent>();
        onCollision.OnCollisionEnter(Contact(other, {speed, 0.0f, 0.0f}, {0.0f, 1.5f, 0.0f}));
    };

    knock(crate, 3.0f); // 18
    EXPECT_FALSE(World->Has<BossDamageEvent>(boss.Entity)) << "too soft";
    knock(bullet, 1.0f);
    EXPECT_FALSE(World->Has<BossDamageEvent>(boss.Entity)) << "a bullet is only a knock to a boss";
    EXPECT_FALSE(World->Has<CollisionEvent>(boss.Entity));
    boss.GetObject().SetLayer(9);
    knock(crate, 10.0f);
    EXPECT_FALSE(World->Has<BossDamageEvent>(boss.Entity)) << "on the gun";
    boss.GetObject().SetLayer(0);

    // No time has passed since the refused contacts, so this hit also shows that none of them
    // started the cooldown.
    knock(crate, 10.0f);
    ASSERT_TRUE(World->Has<BossDamageEvent>(boss.Entity));
    EXPECT_EQ(World->Get<BossDamageEvent>(boss.Entity).Position, glm::vec3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(Count<CollisionEvent>(), 1u) << "the impact, and nothing on the boss's entity";

    Tick(1.0f); // 1 s of the 1.5 s cooldown
    knock(crate, 10.0f);
    EXPECT_EQ(Count<CollisionEvent>(), 0u) << "ignored altogether, not even the impact";
    EXPECT_FALSE(World->Has<BossDamageEvent>(boss.Entity));
    // 1.0 + 0.3 + 0.3 = 1.6 s since the hit, just past the 1.5 s.
    Tick(0.3f);
    Tick(0.3f);
    knock(crate, 10.0f);
    EXPECT_TRUE(World->Has<BossDamageEvent>(boss.Entity)) << "the cooldown is over";
}

} // namespace impact_test

namespace impact_test {

// The crate gives 0.5 x 2 x 25 = 25 in the first round, under the threshold of 30, and 0.5 x 2 x
// 100 = 100 in the second. Any coin that is out must then come from a broken box.
TEST_F(OnCollisionBranches, ABrokenBoxDropsACoinAtTheKnockAboutHalfTheTimeAndAWholeOneNever) {
    Write("templates/TestCoin.json", R"({"object": {"name": "Coin", "components": [{"type": "ObjectPool"}]}})");
    auto& pools = Scenes().CreateObject("Pools").AddComponent<ObjectPoolController>();
    // With 60 coins for 40 breaks the pool cannot run dry, even if every box dropped one.
    pools.pools = {{"coin", Scenes().Assets().LoadAs<scene::Template>("templates/TestCoin.json"), 60}};
    Tick(); // the pools fill
    ASSERT_EQ(ObjectPoolController::Instance(), &pools);
    auto coinsOut = [&] {
        int out = 0;
        // A copy of the queue, as it can only be walked by popping; the pool keeps its coins.
        PoolQueue queue = pools.poolDictionary.at("coin");
        for (; !queue.empty(); queue.pop()) {
            out += queue.front()->ActiveSelf() ? 1 : 0;
        }
        return out;
    };
    scene::Object& crate = Body("Crate", 2.0f).GetObject();

    // A fixed seed makes the drops the same on each run.
    engine::Random::Seed(3);
    for (int i = 0; i < 40; ++i) {
        scene::Object& box = MakeBox("Box " + std::to_string(i), 30.0f);
        box.GetComponent<OnCollision>()->OnCollisionEnter(Contact(crate, {5.0f, 0.0f, 0.0f})); // 25
    }
    EXPECT_EQ(coinsOut(), 0) << "whole boxes drop nothing";

    const glm::vec3 knock{1.0f, 0.5f, -2.0f};
    for (int i = 0; i < 40; ++i) {
        scene::Object& box = MakeBox("Strong Box " + std::to_string(i), 30.0f);
        box.GetComponent<OnCollision>()->OnCollisionEnter(Contact(crate, {0.0f, 10.0f, 0.0f}, knock)); // 100
        ASSERT_TRUE(box.GetComponent<engine::physics::Fracture>()->IsBroken());
    }
    const int out = coinsOut();
    // About 20 of 40 are expected at even odds, with a spread of roughly 3, so 10 to 30 leaves
    // wide room on both sides.
    EXPECT_GE(out, 10);
    EXPECT_LE(out, 30);
    PoolQueue queue = pools.poolDictionary.at("coin");
    for (; !queue.empty(); queue.pop()) {
        if (queue.front()->ActiveSelf()) {
            EXPECT_EQ(queue.front()->GetTransform().GetPosition(), knock);
        }
    }
}

} // namespace impact_test
