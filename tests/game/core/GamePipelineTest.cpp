#include "game/core/GamePipeline.h"
#include "engine/ecs/EntityFilter.h"
#include "engine/ecs/PoolBase.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "game/core/RuntimeData.h"
#include "game/core/StaticData.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/OverloadFlag.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/StartGameEvent.h"
#include "game/core/components/TargetComponent.h"
#include "game/core/components/TriggerEvent.h"
#include "game/core/components/WinFlag.h"
#include "game/player/PlayerTriggerSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::ecs::Entity;
using engine::ecs::EntityFilter;
using engine::ecs::PoolBase;
using engine::ecs::Systems;
using engine::ecs::World;

// The per-frame pipeline of a level, built and initialised the way Game does it, on an empty world.
class GamePipelineTest : public testing::Test {
protected:
    void SetUp() override {
        AddGameSystems(_systems);
        DeclareOneFrameEvents(_systems);
        _systems.Inject(_runtime).Inject(_static);
    }
    void TearDown() override { _systems.Destroy(); }

    World _world;
    RuntimeData _runtime;
    StaticData _static;
    Systems _systems{_world};
};

std::string ListOf(const std::vector<PoolBase*>& pools) {
    std::vector<std::string> names;
    for (const PoolBase* pool : pools) {
        names.emplace_back(pool->Name());
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// "Inc<A, B> Exc<C>" with the names sorted, so a filter reads the same whatever order it was declared in.
std::string Describe(const EntityFilter& filter) {
    std::string text = "Inc<" + ListOf(filter.Include()) + ">";
    if (!filter.Exclude().empty()) {
        text += " Exc<" + ListOf(filter.Exclude()) + ">";
    }
    return text;
}

std::set<std::string> Describe(const std::vector<EntityFilter*>& filters) {
    std::set<std::string> described;
    for (const EntityFilter* filter : filters) {
        described.insert(Describe(*filter));
    }
    return described;
}

TEST_F(GamePipelineTest, RunsTheGameSystemsInTheirFixedOrderThenTheOneFrameRemovals) {
    const std::vector<std::string_view> expected = {
        "InitializeSystem",
        "StartGameSystem",
        "InputSystem",
        "JoystickSystem",
        "MoveSystem",
        "RotateSystem",
        "AnimatorSystem",
        "SpeedAnimationSystem",
        "ExplosionSystem",
        "PlayerExplosionForceSystem",
        "PlayerCollisionBulletSystem",
        "MeleeAttackToPlayerSystem",
        "PlayerDamageSystem",
        "PlayerDamageFeedbackSystem",
        "PlayerDeadSystem",
        "HealthSystem",
        "SetCameraToPlayerSystem",
        "LiftToNextLeveltSystem",
        "BossDamageSystem",
        "BossUISystem",
        "EnemyFindPlayerSystem",
        "AllEnemiesTriggeredSystem",
        "SetEnemyTiemSystem",
        "EnemyTriggerColorSystem",
        "EnemyCollisionSystem",
        "EnemyDeadSystem",
        "EnemySpawnKeySystem",
        "EnemyMoveToPlayerSystem",
        "EnemyRotateToPlayerSystem",
        "EnemyShootSystem",
        "EnemyAttackSystem",
        "EnemyWeaponDropedSystem",
        "EnemySetPointSystem",
        "EnemySpeedNavMeshSystem",
        "EnemyWalkingSystem",
        "FindTargetsSystem",
        "GravityMassSystem",
        "MagnetSystem",
        "SelectedTargetSystem",
        "ShootSystem",
        "SecretSystem",
        "ImmolationSystem",
        "OpenDoorSystem",
        "OpenChestSystem",
        "CheatsSystem",
        "MoneyCollectSystem",
        "UIMoneyUpdateSystem",
        "UIUpdateUpgradeButtonsSystem",
        "MoneyCollectFXSystem",
        "ChangeGameStateSystem",
        "SwitchCameraSystem",
        "WinSystem",
        "LoadNextLevelSystem",
        "RestartLevelSystem",
        "LoseSystem",
        "CollisionSystem",
        "GameTimerSystem",
        "MagnetFXSystem",
        "DamageFXSystem",
        "UIShowSystem",
        "UIMassMaxSliderSystem",
        "UIToggleSystem",
        "OneFrame<LoseEvent>",
        "OneFrame<WinEvent>",
        "OneFrame<OpenDoorEvent>",
        "OneFrame<RestartEvent>",
        "OneFrame<LoadNextLevelEvent>",
        "OneFrame<BossDamageEvent>",
        "OneFrame<WalkEvent>",
        "OneFrame<ImmolationEvent>",
        "OneFrame<ExplosionEvent>",
        "OneFrame<PlayerDamageEvent>",
        "OneFrame<MoneyCollectEvent>",
        "OneFrame<MoneyUpdateEvent>",
        "OneFrame<DamageEvent>",
        "OneFrame<SpawnEvent>",
        "OneFrame<StartGameEvent>",
        "OneFrame<CollisionEvent>",
        "OneFrame<DeadEvent>",
        "OneFrame<FindTargetsEvent>",
        "OneFrame<ShootEvent>",
        "OneFrame<UpdateEvent>",
        "OneFrame<SecretEvent>",
        "OneFrame<UpdateUpgradeButtonsEvent>",
    };
    ASSERT_EQ(_systems.size(), 84u);
    std::vector<std::string_view> names;
    for (const engine::ecs::SystemTiming& timing : _systems.Timings()) {
        names.emplace_back(timing.Name);
    }
    EXPECT_EQ(names, expected);
}

TEST_F(GamePipelineTest, InitialisesAndRunsOnAnEmptyWorld) {
    _runtime.GameState = GameState::Play;
    ASSERT_NO_THROW(_systems.Init());
    EXPECT_EQ(_runtime.GameState, GameState::BeforePlay); // InitializeSystem's Init ran
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_NO_THROW(_systems.Run()) << "frame " << frame;
    }
    EXPECT_EQ(_world.EntityCount(), 0u);
}

TEST(GamePipelineInjection, InitFailsNamingTheFirstSystemThatNeedsASharedObjectNotOffered) {
    RuntimeData runtime;
    StaticData data;
    const struct {
        bool OfferRuntime;
        bool OfferStatic;
        const char* Error;
    } cases[] = {
        {false, true, "InitializeSystem: injected field 'Runtime' (RuntimeData) was not offered to the pipeline"},
        {true, false, "InitializeSystem: injected field 'Static' (StaticData) was not offered to the pipeline"},
    };
    for (const auto& c : cases) {
        World world;
        Systems systems(world);
        AddGameSystems(systems);
        if (c.OfferRuntime) {
            systems.Inject(runtime);
        }
        if (c.OfferStatic) {
            systems.Inject(data);
        }
        try {
            systems.Init();
            ADD_FAILURE() << "Init did not fail; expected: " << c.Error;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.Error);
        }
        systems.Destroy();
    }
}

TEST_F(GamePipelineTest, StartEventRaisedBetweenRunsStartsPlayInTheNextRunAndIsGoneAfterIt) {
    _systems.Init();
    _world.Get<StartGameEvent>(_world.NewEntity());
    _systems.Run();
    // StartGameSystem (2) requests Play, ChangeGameStateSystem (50) applies it and destroys the
    // request, and the removals at the end take the start event and its entity.
    EXPECT_EQ(_runtime.GameState, GameState::Play);
    EXPECT_EQ(_world.EntityCount(), 0u);
}

TEST_F(GamePipelineTest, GunSelectionStopsForAnOverloadedPlayerOnly) {
    _systems.Init();
    // FindTargetsSystem is the only system that excludes OverloadFlag.
    const std::vector<EntityFilter*>& filters = _world.GetPool<OverloadFlag>().ExcludedBy();
    ASSERT_EQ(Describe(filters),
              std::set<std::string>{"Inc<FindTargetsEvent, PlayerComponent> Exc<OverloadFlag>"});
    const EntityFilter& findTargets = *filters.front();

    const Entity player = _world.NewEntity();
    _world.Get<PlayerComponent>(player);
    EXPECT_FALSE(findTargets.Contains(player));
    _world.Get<FindTargetsEvent>(player);
    EXPECT_TRUE(findTargets.Contains(player));
    _world.Get<OverloadFlag>(player);
    EXPECT_FALSE(findTargets.Contains(player));
}

TEST_F(GamePipelineTest, SystemsThatIgnoreWonPlayersAndAlertedEnemiesExcludeExactlyThose) {
    _systems.Init();
    // Only the lift takes the player out of its filter once the level is won.
    EXPECT_EQ(Describe(_world.GetPool<WinFlag>().ExcludedBy()),
              std::set<std::string>{"Inc<MoveToLiftComponent, PlayerComponent> Exc<WinFlag>"});
    // Only the patrol passes leave alerted enemies alone; the chase and the attacks need the target.
    EXPECT_EQ(Describe(_world.GetPool<TargetComponent>().ExcludedBy()),
              (std::set<std::string>{
                  "Inc<EnemyComponent> Exc<DeadFlag, TargetComponent>",
                  "Inc<EnemyComponent, NavMeshComponent, WalkComponent> Exc<DeadFlag, TargetComponent>",
                  "Inc<EnemyComponent, NavMeshComponent, WalkEvent> Exc<DeadFlag, TargetComponent>",
              }));
}

TEST(GameFixedPipeline, PlayerTriggerSystemWatchesThePlayersRawContactEvents) {
    World world;
    Systems fixed(world);
    fixed.Add<PlayerTriggerSystem>();
    fixed.Init();
    EXPECT_EQ(Describe(world.GetPool<TriggerEvent>().IncludedBy()),
              std::set<std::string>{"Inc<PlayerComponent, TriggerEvent>"});
    EXPECT_EQ(Describe(world.GetPool<PlayerComponent>().IncludedBy()),
              (std::set<std::string>{"Inc<PlayerComponent, TriggerEvent>",
                                     "Inc<CollisionEvent, PlayerComponent>"}));
    fixed.Destroy();
}

} // namespace
