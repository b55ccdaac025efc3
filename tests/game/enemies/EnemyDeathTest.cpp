/*
 * Runs the whole game on small fixture scenes and checks how enemies die and how bosses break
 * walls. Most tests load a yard, let Play bring the game into its running state, put damage or
 * collision events on enemy entities and tick the engine once so the real pipeline handles them.
 * The boss wall tests call the boss's contact handlers directly or move it through the physics.
 * Entities exist only after Play, so changes to an enemy's parts come before it and events after
 * it.
 */
#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Fracture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Collision.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Slider.h"
#include "game/core/Game.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DamageEvent.h"
#include "game/core/components/DeadEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/EnemyComponent.h"
#include "game/core/components/ExplosionEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/enemies/Boss.h"
#include "game/enemies/BossDamageSystem.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/Parent.h"
#include "game/player/Health.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr float Frame = 1.0f / 60;

/// A yard of the fixtures in tests/fixtures/enemies/enemy-death/ on the real assets, in play.
class EnemyYard : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();

    void Load(const std::string& file) {
        // Preferences last beyond one engine, so they are cleared before the scene loads and again
        // in TearDown; otherwise progress stored by one test could change the next.
        engine::prefs::Prefs::DeleteAll();
        ASSERT_TRUE(scenes.LoadSceneFile(GG_SOURCE_DIR "/tests/fixtures/enemies/enemy-death/" + file));
    }
    /// Game starts, play begins and every enemy has made its entity.
    void Play() {
        // The first frame lets Game start, since the start event needs its world to be raised in.
        engine.Tick(Frame);
        World().Get<StartGameEvent>(World().NewEntity());
        engine.Tick(Frame);
        engine.Tick(Frame);
    }
    void TearDown() override { engine::prefs::Prefs::DeleteAll(); }

    // Looks Game up on each call, so it must not be used before a scene with a started Game is in
    // place.
    engine::ecs::World& World() { return *scenes.FindObjectOfType<Game>()->GetWorld(); }
    engine::scene::Object& Find(const char* path) {
        engine::scene::Object* object = scenes.FindObject(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    Enemy& EnemyAt(const char* path) { return *Find(path).GetComponent<Enemy>(); }
    template <class T> T& On(const char* path) { return *Find(path).GetComponent<T>(); }
};

TEST(BossLogText, FloatsReadAsTheirShortestFormWholeNumbersWithoutAPoint) {
    const struct {
        float Value;
        const char* Text;
    } cases[] = {{2.0f, "2"}, {0.0f, "0"}, {-1.0f, "-1"}, {2.5f, "2.5"}, {0.1f, "0.1"}, {100.0f, "100"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BossDamageSystem::FloatText(c.Value), c.Text) << c.Value;
    }
}

TEST_F(EnemyYard, ABlastThrowsTheBodyAwayFromItAndADirectHitAlongTheBlow) {
    Load("DeathYard.json");
    Play();
    // Caught in a blast: the event names the enemy's own collider at its own place.
    Enemy& grunt = EnemyAt("Grunt");
    CollisionEvent& caught = World().Get<CollisionEvent>(grunt.Entity);
    caught.Collider = grunt.Collider;
    caught.CollisionPosition = grunt.GetTransform().GetPosition();
    // Two blasts in the same frame, one 2 m to the west and one 9 m along +z. The nearer should
    // decide, giving a push along +x; the small z expected below shows that the far one adds next
    // to nothing.
    World().Get<ExplosionEvent>(World().NewEntity()).Position =
        grunt.GetTransform().GetPosition() + glm::vec3(-2, 0, 0);
    World().Get<ExplosionEvent>(World().NewEntity()).Position =
        grunt.GetTransform().GetPosition() + glm::vec3(0, 0, 9);
    // Struck from its east side by a thrown rock.
    Enemy& other = EnemyAt("Grunt2");
    CollisionEvent& struck = World().Get<CollisionEvent>(other.Entity);
    struck.Collider = &On<engine::physics::Collider>("Rock");
    // The contact point lies 0.4 m to the east of the enemy and 1 m up, so a blow from there
    // drives the body towards -x.
    struck.CollisionPosition = other.GetTransform().GetPosition() + glm::vec3(0.4f, 1, 0);
    engine.Tick(Frame);

    const glm::vec3 thrown = On<engine::physics::Rigidbody>("Grunt/Hips").GetVelocity();
    EXPECT_GT(thrown.x, 3.0f) << "away from the nearer blast";
    EXPECT_NEAR(thrown.z, 0.0f, 0.5f);
    EXPECT_GT(thrown.y, 0.0f);
    const glm::vec3 knocked = On<engine::physics::Rigidbody>("Grunt2/Head").GetVelocity();
    EXPECT_LT(knocked.x, -3.0f) << "along the blow, westwards";
}

TEST_F(EnemyYard, AnEnemyMissingItsPartsStillDiesOnceAndNothingBreaks) {
    Load("DeathYard.json");
    // The parts are taken away before the first frame, so the enemy's start has to cope with the
    // gaps as well as its death.
    Enemy& bare = EnemyAt("Grunt3");
    bare.Boy = nullptr;
    bare.NavMeshAgent = nullptr;
    bare.Collider = nullptr;
    bare.SpriteTrigger = nullptr;
    bare.FieldOfView = nullptr;
    bare.MeshRenderer = nullptr;
    bare.DeadMaterial = nullptr;
    bare.Drop.emplace_back(); // an empty slot in the loot list
    Play();
    World().Get<DamageEvent>(bare.Entity).Damage = 0.0f; // no damage value is needed to die
    engine.Tick(Frame);
    // The flag stays on the entity after the frame, unlike the one-frame events, and marks the
    // enemy as already dead.
    EXPECT_TRUE(World().Has<DeadFlag>(bare.Entity));

    // A second damage on the dead one is no second death.
    World().Get<DamageEvent>(bare.Entity);
    engine.Tick(Frame);
    EXPECT_FALSE(World().Has<DeadEvent>(bare.Entity));
}

TEST_F(EnemyYard, TheBodysCollidersNameTheirEnemy) {
    Load("DeathYard.json");
    // Checked straight after loading, with no frame run, so the links do not depend on play having
    // begun.
    EXPECT_EQ(On<Parent>("Grunt/Hips").Enemy.Get(), &EnemyAt("Grunt"));
    EXPECT_EQ(On<Parent>("Grunt2/Head").Enemy.Get(), &EnemyAt("Grunt2"));
}

TEST_F(EnemyYard, ABossBreaksTheWallsItRunsIntoAndNothingElse) {
    Load("BossYard.json");
    Play();
    Boss& boss = On<Boss>("BossA");
    // Builds the contact record by hand, so the handlers can be tried on objects the boss never
    // actually reaches.
    const auto touch = [&](const char* path) {
        engine::scene::Collision collision;
        collision.Collider = &On<engine::physics::Collider>(path);
        collision.GameObject = &Find(path);
        return collision;
    };
    boss.OnCollisionEnter(touch("Fence")); // breakable, but not a wall
    EXPECT_FALSE(On<engine::physics::Fracture>("Fence").IsBroken());
    boss.OnCollisionEnter(touch("Rock")); // a wall-less rock with nothing to break
    boss.OnTriggerEnter(touch("Wall"));
    EXPECT_TRUE(On<engine::physics::Fracture>("Wall").IsBroken());
    // Breaking also switches off the wall's own object, which the walking test below uses to end
    // its loop.
    EXPECT_FALSE(Find("Wall").ActiveSelf());
}

TEST_F(EnemyYard, BossHealthThatCannotComeToZeroIsReportedWithTheBossPath) {
    Load("BossYard.json");
    // Taken down in whole points, 2.5 goes to 1.5, 0.5 and then -0.5, never landing on 0. The
    // values are set before the first frame because the health is checked as the game starts.
    On<Health>("BossA").MaxHealth = 2.5f;
    On<Health>("BossA").CurrentHealth = 2.5f;
    On<Health>("BossB").CurrentHealth = 0.0f;
    // Has to exist before the tick, or the messages written during it would be missed.
    engine::LogCapture log;
    engine.Tick(Frame);
    EXPECT_TRUE(log.Contains("Boss on 'BossA': health 2.5 of 2.5 is not a whole number"));
    EXPECT_TRUE(log.Contains("Boss on 'BossB' starts at health 0"));
    // The bar still shows what there is.
    EXPECT_EQ(Find("UI/GameScreen/BossHealthSlider").GetComponent<engine::ui::Slider>()->MaxValue, 4.5f);
}

// A kinematic boss touches no static or frozen body: a trigger around it meets the wall.
TEST_F(EnemyYard, ABossWalkingIntoAFrozenWallBreaksItThroughItsBumper) {
    Load("BossYard.json");
    Play();
    engine::scene::Transform& boss = Find("BossA").GetTransform();
    // Moves 5 cm a frame, 3 m/s at this frame length, for at most 4.5 m. Ticking after each move
    // lets physics notice the trigger overlap. If the wall is never met, the loop runs out and the
    // check below fails.
    for (int i = 0; i < 90 && Find("Wall").ActiveSelf(); ++i) {
        boss.SetPosition(boss.GetPosition() + glm::vec3(0, 0, 0.05f));
        engine.Tick(Frame);
    }
    EXPECT_TRUE(On<engine::physics::Fracture>("Wall").IsBroken());
}

} // namespace
