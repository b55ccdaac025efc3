/*
 * Checks how bullets, melee blows and direct hits become lost health, death, a lost level and the
 * health bar. Bullets and blows are first turned into damage events, which the damage system takes
 * off the health; the death and health systems then react within the same run. Tests add events as
 * entities and either run the pipeline once or use Step where game time counts. The one-frame
 * removals at the end of the pipeline keep one run's events from acting again in the next.
 */
#include "tests/game/enemies/EnemyAttackTestContext.h"

#include "engine/anim/Animator.h"
#include "engine/ecs/Filter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/core/components/AttackToPlayerEvent.h"
#include "game/core/components/CollisionBulletEvent.h"
#include "game/core/components/CollisionEvent.h"
#include "game/core/components/DeadFlag.h"
#include "game/core/components/LoseEvent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/core/components/TriggerEvent.h"
#include "game/player/Boy.h"
#include "game/player/Health.h"
#include "game/player/HealthSystem.h"
#include "game/player/MeleeAttackToPlayerSystem.h"
#include "game/player/PlayerCollisionBulletSystem.h"
#include "game/player/PlayerDamageFeedbackSystem.h"
#include "game/player/PlayerDamageSystem.h"
#include "game/player/PlayerDeadSystem.h"
#include "game/player/PlayerTriggerSystem.h"
#include "game/ui/Progress.h"

#include <vector>

namespace enemy_attack_test {
namespace {

/// The player's health systems 11 to 16 in pipeline order, with the one-frame removals.
class PlayerHealthTest : public EnemyAttackContext {
protected:
    void SetUp() override {
        // Prefs are cleared before the base set-up, so the level is loaded with nothing saved by
        // an earlier test.
        engine::prefs::Prefs::DeleteAll();
        EnemyAttackContext::SetUp();
        // The order carries the data: bullets and blows have to come before the damage system for
        // their hits to count in the same run, and the health system comes last, so it sees the
        // health after that frame's damage.
        BuildWithRemovals<PlayerCollisionBulletSystem, MeleeAttackToPlayerSystem, PlayerDamageSystem,
                          PlayerDamageFeedbackSystem, PlayerDeadSystem, HealthSystem>();
        // Losing is only raised during Play, so the tests need this state from the start.
        Runtime->GameState = GameState::Play;
    }
    void TearDown() override {
        EnemyAttackContext::TearDown();
        engine::prefs::Prefs::DeleteAll();
    }

    ::Health& TheHealth() { return *ThePlayer().Boy->Health; }
    bool Dead() { return World->Has<DeadFlag>(PlayerEntity()); }
    void Hit(int times = 1) {
        for (int i = 0; i < times; ++i) {
            // Each hit gets its own entity. An entity holds at most one component of a type, so
            // several hits on one entity would merge into one.
            World->Get<PlayerDamageEvent>(World->NewEntity());
        }
    }
    // The stats may be null, which stands for a striker without a reach.
    void Blow(glm::vec3 from, ::EnemyStats* stats) {
        AttackToPlayerEvent& blow = World->Get<AttackToPlayerEvent>(World->NewEntity());
        blow.Position = from;
        blow.EnemyStats = stats;
    }
    // Only the type of the argument matters; the value is a dummy that lets the caller write
    // Count(PlayerDamageEvent{}).
    size_t Count(auto filter) { return World->GetFilter<engine::ecs::Inc<decltype(filter)>>().size(); }
    /// The LoseEvents raised since the last call, taken away.
    size_t TakeLosses() {
        // The entities are collected first and destroyed afterwards, so the filter is not changed
        // while it is being walked.
        std::vector<engine::ecs::Entity> raised;
        World->GetFilter<engine::ecs::Inc<LoseEvent>>().Each(
            [&](engine::ecs::Entity e, LoseEvent&) { raised.push_back(e); });
        for (engine::ecs::Entity e : raised) {
            World->Destroy(e);
        }
        return raised.size();
    }
    bool BarShown() { return TheHealth().HealthSliderAnimator->GetBool("Trigger"); }
    /// Frames of `delta` until game time reaches `time`.
    void StepUntil(double time, float delta) {
        // The small margin absorbs rounding in the summed time, which could otherwise add one
        // frame too many. If the time has already been reached, no step is made.
        while (engine::Time::GameTime() + 1e-6 < time) {
            Step(delta);
        }
    }
};

TEST_F(PlayerHealthTest, AMeleeBlowHitsWithinRangeEndInclusiveAndEveryBlowIsUsedUp) {
    ::EnemyStats* stats = TheEnemy("Melee").EnemyStats.Get();
    const float reach = stats->RangeEnd;
    struct Case {
        const char* Name;
        glm::vec3 Offset;
        ::EnemyStats* Stats;
        bool Hits;
    };
    // The diagonal case tells true distance from a check per axis: 0.75 of the reach on both x and
    // z is within reach on either axis, but about 1.06 of it in a straight line.
    const Case cases[] = {
        {"exactly RangeEnd away", {reach, 0.0f, 0.0f}, stats, true},
        {"well inside", {0.0f, 0.0f, -0.5f * reach}, stats, true},
        {"a little beyond", {reach + 0.01f, 0.0f, 0.0f}, stats, false},
        {"beyond on a diagonal", {reach * 0.75f, 0.0f, reach * 0.75f}, stats, false},
        {"a striker without stats has no reach", {0.1f, 0.0f, 0.0f}, nullptr, false},
    };
    for (const Case& c : cases) {
        // Where the player stands at this very run.
        ThePlayer().GetTransform().SetPosition(glm::vec3(0.0f));
        const float before = TheHealth().CurrentHealth;
        Blow(c.Offset, c.Stats);
        Pipeline->Run();
        EXPECT_FLOAT_EQ(TheHealth().CurrentHealth, before - (c.Hits ? 1.0f : 0.0f)) << c.Name;
        // Blows that missed are removed too, or one could still land later when the player walks
        // into range.
        EXPECT_EQ(Count(AttackToPlayerEvent{}), 0u) << c.Name;
        // Health is restored so that the cases stay independent and the hits do not add up to a
        // death.
        TheHealth().CurrentHealth = 3.0f;
    }
}

TEST_F(PlayerHealthTest, EveryHitInAFrameCostsAPointUntilDeathAndNothingAfter) {
    // The player starts with 3 points, so two hits in one run leave 1.
    Hit(2); // two blasts in one frame
    Pipeline->Run();
    EXPECT_FLOAT_EQ(TheHealth().CurrentHealth, 1.0f);
    EXPECT_FALSE(Dead());

    TheHealth().CurrentHealth = 2.0f;
    // The health goes 2, 1, 0 and stops there; without the check for death the third hit would
    // leave -1.
    Hit(3);
    Pipeline->Run();
    EXPECT_FLOAT_EQ(TheHealth().CurrentHealth, 0.0f) << "the third of three finds the player dead";
    EXPECT_TRUE(Dead());
    // Death takes the body out of the simulation: it can no longer be touched, pushed or pulled
    // down.
    EXPECT_FALSE(ThePlayer().Collider->IsEnabled());
    EXPECT_TRUE(ThePlayer().Boy->Rigidbody->GetIsKinematic());
    EXPECT_FALSE(ThePlayer().Boy->Rigidbody->GetUseGravity());

    // A bullet on the dead player is left lying; blows and hits change nothing.
    World->Get<CollisionBulletEvent>(PlayerEntity()).Position = glm::vec3(0.0f, 1.0f, 0.0f);
    // The blow comes from the player's own position, at distance zero, so it would surely hit a
    // living player.
    Blow(ThePlayer().GetTransform().GetPosition(), TheEnemy("Melee").EnemyStats.Get());
    Hit();
    Pipeline->Run();
    EXPECT_FLOAT_EQ(TheHealth().CurrentHealth, 0.0f);
    EXPECT_TRUE(World->Has<CollisionBulletEvent>(PlayerEntity()));
}

TEST_F(PlayerHealthTest, ABulletOnTheLivingPlayerIsAHitWithItsEffectWhereItTouched) {
    World->Get<CollisionBulletEvent>(PlayerEntity()).Position = glm::vec3(0.2f, 1.1f, 0.4f);
    // The bullet system runs alone here, because the damage system and the removals would use up
    // the events before they could be counted.
    Build<PlayerCollisionBulletSystem>();
    Pipeline->Run();
    EXPECT_FALSE(World->Has<CollisionBulletEvent>(PlayerEntity()));
    EXPECT_EQ(Count(PlayerDamageEvent{}), 1u);
    int effects = 0;
    World->GetFilter<engine::ecs::Inc<DamageEvent>>().Each([&](DamageEvent& hit) {
        ++effects;
        EXPECT_EQ(hit.Position, glm::vec3(0.2f, 1.1f, 0.4f));
        // This event only places the effect. The lost point comes from the PlayerDamageEvent
        // counted above, so a value here is not the cost of the hit.
        EXPECT_EQ(hit.Damage, 0.0f);
    });
    EXPECT_EQ(effects, 1);
}

TEST_F(PlayerHealthTest, DeathBlindsEveryEnemyAndTheLevelIsLostExactlyTimeToLoseLaterUntilTheFlowLeavesPlay) {
    constexpr float Quarter = 0.25f; // exact in binary: times compare without rounding
    // One second is four quarter steps, so the loss is due exactly on a frame.
    Static.TimeToLose = 1.0f;
    for (const char* name : {"Ranger", "SecondRanger", "Melee"}) {
        Alert(name);
    }
    Step(Quarter);
    Step(Quarter);
    TheHealth().CurrentHealth = 1.0f;
    Hit();
    Step(Quarter);
    ASSERT_TRUE(Dead());
    // Taken after the step in which the player died, since the delay is counted from that frame's
    // time.
    const double death = engine::Time::GameTime();
    for (const char* name : {"Ranger", "SecondRanger", "Melee"}) {
        // The enemies lose sight of the player but keep their TargetComponent, so seeing and
        // pursuing are separate states.
        EXPECT_FALSE(TheEnemy(name).FieldOfView->PlayerTarget) << name;
        EXPECT_TRUE(World->Has<TargetComponent>(TheEnemy(name).Entity)) << name << " keeps pursuing";
    }
    EXPECT_EQ(TakeLosses(), 0u);
    size_t losses = 0;
    // The limit of five seconds ends the loop if no loss is raised, and the checks below then fail
    // instead of the test hanging.
    while (losses == 0 && engine::Time::GameTime() < death + 5.0) {
        Step(Quarter);
        losses = TakeLosses();
    }
    EXPECT_DOUBLE_EQ(engine::Time::GameTime(), death + Static.TimeToLose);
    EXPECT_EQ(losses, 1u);
    // The loss is raised again each frame after the deadline, so whoever handles it has to leave
    // Play to stop it.
    Step(Quarter);
    EXPECT_EQ(TakeLosses(), 1u) << "again while the state is still Play";
    Runtime->GameState = GameState::Lose;
    Step(Quarter);
    EXPECT_EQ(TakeLosses(), 0u);
}

TEST_F(PlayerHealthTest, TheBarShowsFromAHitUntilTimeToFadeOutSliderAfterTheLastAndStaysHiddenOnceDead) {
    constexpr float Half = 0.5f;
    Static.TimeToFadeOutSlider = 3.0f;
    // Five points let the player survive both hits, which leaves the 3 read from the slider at the
    // end.
    TheHealth().CurrentHealth = 5.0f;
    StepUntil(10.0, Half);
    EXPECT_FALSE(BarShown());
    Hit();
    Step(Half); // the frame at 10.5 s
    EXPECT_TRUE(BarShown());
    StepUntil(12.0, Half);
    Hit();
    Step(Half); // 12.5 s: shown until 15.5 s
    // The first hit alone would hide the bar after 10.5 + 3 = 13.5 s, so a bar still shown at 15.5
    // s proves that the second hit moved the deadline.
    StepUntil(15.5, Half);
    EXPECT_TRUE(BarShown()) << "at 15.5 s the deadline is not yet passed";
    Step(Half);
    EXPECT_FALSE(BarShown()) << "the first frame after the deadline";
    EXPECT_FLOAT_EQ(TheHealth().HealthSlider->GetValue(), 3.0f);

    TheHealth().CurrentHealth = 1.0f;
    Hit();
    Step(Half);
    ASSERT_TRUE(Dead());
    // Death hides the bar in the same frame, without waiting for the fade-out time.
    EXPECT_FALSE(BarShown());
    Hit();
    Step(Half);
    EXPECT_FALSE(BarShown());
}

TEST_F(PlayerHealthTest, TheHealthUpgradeIsAddedAtTheStartAfterThatFramesDamage) {
    // Level 2 is worth two points, but setting it changes nothing yet: the health is still 3 until
    // the StartGameEvent raises it to 5.
    Progress::HealthLevel(2);
    ASSERT_FLOAT_EQ(TheHealth().CurrentHealth, 3.0f);
    EXPECT_FLOAT_EQ(TheHealth().HealthSlider->MaxValue, 3.0f) << "the bar starts at MaxHealth";
    World->Get<StartGameEvent>(World->NewEntity());
    Pipeline->Run();
    EXPECT_FLOAT_EQ(TheHealth().CurrentHealth, 5.0f);
    EXPECT_FLOAT_EQ(TheHealth().HealthSlider->MaxValue, 5.0f);
    EXPECT_FLOAT_EQ(TheHealth().HealthSlider->GetValue(), 5.0f);

    // A hit in the start frame: 5 - 1 + 2, the bar's maximum the health after it.
    TheHealth().CurrentHealth = 5.0f;
    World->Get<StartGameEvent>(World->NewEntity());
    // The damage system runs before the health system, so the hit is taken first: 5 - 1 = 4, then
    // + 2 = 6.
    Hit();
    Pipeline->Run();
    EXPECT_FLOAT_EQ(TheHealth().CurrentHealth, 6.0f);
    EXPECT_FLOAT_EQ(TheHealth().HealthSlider->MaxValue, 6.0f);

    // Five hits kill a player with 5.
    TheHealth().CurrentHealth = 5.0f;
    // One hit per run leaves 1 point after four. The start event of the block above is gone by
    // now, or its upgrade would be added again and the fifth hit would not kill.
    for (int i = 0; i < 4; ++i) {
        Hit();
        Pipeline->Run();
    }
    EXPECT_FALSE(Dead());
    Hit();
    Pipeline->Run();
    EXPECT_TRUE(Dead());
    EXPECT_FLOAT_EQ(TheHealth().CurrentHealth, 0.0f);
    EXPECT_FLOAT_EQ(TheHealth().HealthSlider->GetValue(), 0.0f);
}

// Uses the base context directly, so the trigger system is the only one in the pipeline and
// nothing else can remove the contacts.
TEST_F(EnemyAttackContext, EachPhysicsStepClearsThePlayersRawContactsAndNoOneElses) {
    Build<PlayerTriggerSystem>();
    const engine::ecs::Entity enemy = TheEnemy("Melee").Entity;
    // Get adds the contact to the entity. The enemy receives one as well, to show that the
    // clearing is limited to the player.
    World->Get<TriggerEvent>(PlayerEntity());
    World->Get<CollisionEvent>(PlayerEntity());
    World->Get<CollisionEvent>(enemy);
    Pipeline->Run();
    EXPECT_FALSE(World->Has<TriggerEvent>(PlayerEntity()));
    EXPECT_FALSE(World->Has<CollisionEvent>(PlayerEntity()));
    EXPECT_TRUE(World->Has<CollisionEvent>(enemy)) << "an enemy's contact is its own systems' business";
    EXPECT_TRUE(World->IsAlive(PlayerEntity()));
}

} // namespace
} // namespace enemy_attack_test
