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

#include <gmock/gmock.h>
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
        AddGamePipeline(_systems);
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

// The order itself is stated once, in AddGamePipeline; what matters in it is pinned by its effects
// (the event tests below, the system tests and the scenarios that sample between systems).
TEST_F(GamePipelineTest, HoldsEverySystemOnceAndEveryOneFrameRemovalAfterTheLastGameSystem) {
    std::set<std::string_view> seen;
    bool removals = false;
    for (const engine::ecs::SystemTiming& timing : _systems.Timings()) {
        const std::string_view name = timing.Name;
        EXPECT_TRUE(seen.insert(name).second) << name << " is in the pipeline twice";
        const bool removal = name.starts_with("OneFrame<");
        EXPECT_TRUE(removal || !removals) << name << " comes after a one-frame removal";
        removals = removals || removal;
    }
    EXPECT_TRUE(removals) << "no one-frame removals";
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
        {false, true,
         "InitializeSystem: injected field 'Runtime' (RuntimeData) was not offered to the pipeline"},
        {true, false,
         "InitializeSystem: injected field 'Static' (StaticData) was not offered to the pipeline"},
    };
    for (const auto& c : cases) {
        World world;
        Systems systems(world);
        AddGamePipeline(systems);
        if (c.OfferRuntime) {
            systems.Inject(runtime);
        }
        if (c.OfferStatic) {
            systems.Inject(data);
        }
        EXPECT_THAT([&] { systems.Init(); },
                    testing::ThrowsMessage<std::logic_error>(testing::StrEq(c.Error)));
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
