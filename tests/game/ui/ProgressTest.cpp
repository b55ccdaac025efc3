/*
 * Checks the stored player progress and the StageTool operations that change it, without loading a
 * scene. A bare ECS world is registered as a service, so the events those operations raise can be
 * counted, and a listener on the event bus counts refresh notices. Progress accessors read when
 * called without an argument and store when given one. Both the preferences and the registered
 * world are global, so the fixture resets them around each test.
 */
#include "engine/ecs/World.h"
#include "engine/prefs/Prefs.h"
#include "game/core/Service.h"
#include "game/core/components/MoneyUpdateEvent.h"
#include "game/core/components/UpdateUpgradeButtonsEvent.h"
#include "game/ui/Progress.h"
#include "game/ui/StageTool.h"
#include "game/util/EventManager.h"

#include <gtest/gtest.h>

namespace {

using engine::prefs::Prefs;

// Counts the notices it receives and ignores their type and arguments; the registration decides
// which type arrives.
struct RefreshCounter : IClientEventListener {
    int Calls = 0;
    void OnClientEventHandler(ClientEventType, std::span<const std::any>) override { ++Calls; }
};

class ProgressTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::ecs::World> world = std::make_shared<engine::ecs::World>();
    void SetUp() override {
        Prefs::DeleteAll();
        Service<engine::ecs::World>::Set(world);
    }
    void TearDown() override {
        // Takes the world out of the global registry, which would otherwise keep it alive for
        // later tests.
        Service<engine::ecs::World>::Set(nullptr);
        Prefs::DeleteAll();
    }
};

TEST_F(ProgressTest, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(Progress::Money(), 0);
    EXPECT_EQ(Progress::MassPowerLevel(), 0);
    EXPECT_EQ(Progress::ShootPowerLevel(), 0);
    EXPECT_EQ(Progress::HealthLevel(), 0);
    EXPECT_EQ(Progress::CurrentLevel(), 0);
    EXPECT_TRUE(StageTool::IsVibrations());
    EXPECT_TRUE(StageTool::CanFreeVideo());
    EXPECT_EQ(Prefs::GetInt("Music", 100), 100);
    EXPECT_EQ(Prefs::GetInt("SoundOn", 1), 1);
    EXPECT_EQ(Prefs::GetInt("VibroOn", 1), 1);
}

TEST_F(ProgressTest, ASwitchHoldingTheOtherEncodingReadsAsOff) {
    // Two encodings of "on" exist: this switch counts 100 as on, while the toggle widget stores 1,
    // so a 1 found here reads as off.
    Prefs::SetInt("Vibrations", 1); // the toggle widget's "on"
    EXPECT_FALSE(StageTool::IsVibrations());
    StageTool::SetVibrations(100);
    EXPECT_TRUE(StageTool::IsVibrations());
}

TEST_F(ProgressTest, AddCoinGrantsAndTellsTheCountersAndTheUpgradeButtonsOnce) {
    Progress::Money(40);
    RefreshCounter refresh;
    EventManager::Instance().RegisterClientEventListener(ClientEventType::RefeshProp, &refresh);

    StageTool::AddCoin(150);

    // The grant adds to the balance: 40 + 150 = 190.
    EXPECT_EQ(Progress::Money(), 190);
    EXPECT_EQ(world->CountOf("MoneyUpdateEvent"), 1u);
    // One entity in the whole world shows that the grant raised the money event and nothing else
    // there.
    EXPECT_EQ(world->EntityCount(), 1u);
    EXPECT_EQ(refresh.Calls, 1);
    // The listener lives on the stack, so it has to leave the bus before the test returns.
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::RefeshProp, &refresh);
}

TEST_F(ProgressTest, AddCoinWithoutARunningLevelStillGrants) {
    Service<engine::ecs::World>::Set(nullptr);
    StageTool::AddCoin(5);
    EXPECT_EQ(Progress::Money(), 5);
}

TEST_F(ProgressTest, AnUpgradeStepIsFreeAndRefreshesTheButtonsOnly) {
    Progress::MassPowerLevel(7);
    Progress::Money(30);
    RefreshCounter refresh;
    EventManager::Instance().RegisterClientEventListener(ClientEventType::RefeshProp, &refresh);

    StageTool::UpGradeMass();
    StageTool::UpgradeShoot();
    StageTool::UpgradeHealth();

    EXPECT_EQ(Progress::MassPowerLevel(), 8);
    EXPECT_EQ(Progress::ShootPowerLevel(), 1);
    EXPECT_EQ(Progress::HealthLevel(), 1);
    EXPECT_EQ(Progress::Money(), 30);
    // One event per step, three in all, while the bus listener stays at zero because no coins
    // moved.
    EXPECT_EQ(world->CountOf("UpdateUpgradeButtonsEvent"), 3u);
    EXPECT_EQ(refresh.Calls, 0);
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::RefeshProp, &refresh);
}

TEST_F(ProgressTest, TheFreeUpgradeIsSpentForGood) {
    StageTool::SetFreeVideoFlag();
    EXPECT_FALSE(StageTool::CanFreeVideo());
    // The key holds 100 once the free upgrade is spent, the reverse of what its name suggests; a
    // missing key means it is still available.
    EXPECT_EQ(Prefs::GetInt("CanFreeVideo", 0), 100);
}

} // namespace
