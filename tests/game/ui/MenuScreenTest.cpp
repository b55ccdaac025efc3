/*
 * Loads the sample level and checks what the menu does when it shows, hides and has its buttons
 * clicked. Effects are observed from outside: banner requests through a recording advertising
 * object, pop-ups through their active state, the freeze through the engine clock, and the start
 * through an event counted in the ECS world. Stored preferences are wiped around each test, so the
 * level number is 0 and the banner placement reads "0".
 */
#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/Service.h"
#include "game/publishing/Advertising.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/StageTool.h"
#include "game/ui/UI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps the placement of each banner request in order; interstitial requests are ignored.
class RecordingAds : public Advertising {
public:
    std::vector<std::string> Banners;
    void ShowBanner(const std::string& placement) override { Banners.push_back(placement); }
    void ShowInters() override {}
};

/// The sample level with the real UI template: the menu shows as the level starts.
class MenuScreenTest : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();
    RecordingAds ads;
    MenuScreen* menu = nullptr;
    UI* ui = nullptr;

    void SetUp() override {
        engine::prefs::Prefs::DeleteAll();
        // Installed before any level loads, because the menu asks for its first banner as the
        // level starts.
        Advertising::Install(&ads);
    }
    void TearDown() override {
        // The installed pointer refers to a fixture member, so it has to be withdrawn before the
        // fixture is destroyed.
        Advertising::Install(nullptr);
        // The flag is static and would otherwise open a chest in the next test's menu.
        StageTool::CanShowChestReward = false;
        engine::prefs::Prefs::DeleteAll();
    }
    // Kept apart from SetUp so that a test can set the chest flag or start a log capture before
    // the menu first shows.
    void StartLevel() {
        ASSERT_TRUE(scenes.LoadSceneNow("Sample"));
        engine.Tick(1.0f / 60);
        ui = Service<UI>::Get();
        ASSERT_NE(ui, nullptr);
        menu = ui->MenuScreen.Get();
        ASSERT_NE(menu, nullptr);
    }
    bool ChestOpen() const { return ui->ObjChestScreen->ActiveSelf(); }
};

TEST_F(MenuScreenTest, ShowingTheMenuRequestsABannerAndOpensAPendingChestOnce) {
    StageTool::CanShowChestReward = true;
    engine::LogCapture log;
    StartLevel();
    EXPECT_TRUE(log.Contains("当前关卡：0"));
    EXPECT_EQ(ads.Banners, std::vector<std::string>{"0"});
    EXPECT_TRUE(ChestOpen());
    EXPECT_FALSE(StageTool::CanShowChestReward);
    EXPECT_EQ(engine.GetClock().TimeScale(), 0.0f) << "the level stands still behind the menu";

    // Closed by hand, so that an open chest after the next Show could only come from the menu
    // itself.
    ui->ObjChestScreen->SetActive(false);
    menu->Hide();
    EXPECT_EQ(engine.GetClock().TimeScale(), 1.0f);
    menu->Show();
    EXPECT_FALSE(ChestOpen()) << "without the flag the menu opens nothing by itself";
    EXPECT_EQ(ads.Banners.size(), 2u);
}

TEST_F(MenuScreenTest, TheChestButtonOpensThePopUpAndStaysAwayUntilTheMenuShowsAgain) {
    StartLevel();
    EXPECT_FALSE(ChestOpen());
    engine::LogCapture log;
    menu->BtnChest->Click();
    EXPECT_TRUE(log.Contains("打开宝箱"));
    EXPECT_TRUE(ChestOpen());
    EXPECT_FALSE(menu->BtnChest->GetObject().ActiveSelf());

    menu->BtnSetting->Click();
    EXPECT_TRUE(ui->ObjSettingScreen->ActiveSelf());

    menu->UpgradeScreen->SetActive(false);
    menu->Hide();
    menu->Show();
    EXPECT_TRUE(menu->BtnChest->GetObject().ActiveSelf());
    EXPECT_TRUE(menu->UpgradeScreen->ActiveSelf()) << "the upgrade panel comes back with the menu";
}

TEST_F(MenuScreenTest, TheStartButtonRequestsABannerAndRaisesOneStartGameEvent) {
    StartLevel();
    // Drops the banner requested when the menu appeared, leaving only what the click asks for.
    ads.Banners.clear();
    engine::LogCapture log;
    menu->BtnStartGame->Click();
    EXPECT_TRUE(log.Contains("startGame"));
    EXPECT_EQ(ads.Banners, std::vector<std::string>{"0"});
    EXPECT_EQ(Service<engine::ecs::World>::Get()->CountOf("StartGameEvent"), 1u);
}

} // namespace
