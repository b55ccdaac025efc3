/*
 * Drives the upgrade panel of the sample level through clicks, coin grants and video answers, and
 * checks what its buttons show and what they store. A test first writes the coins and levels it
 * needs into the preferences, then calls StartLevel, which loads the scene, runs one frame and
 * finds the panel; Button(i) works only after that. Coins, levels and the video bridge are state
 * shared by the whole process, so the fixture wipes them around a test. Badges and price tags
 * react within a call, while a new price and level text are read after a further frame.
 */
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/gravitygun/GunUpgrades.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/Progress.h"
#include "game/ui/StageTool.h"
#include "game/ui/UI.h"
#include "game/ui/UpgradeButton.h"
#include "game/ui/UpgradeScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

/// The sample level with the real UI template, so the panel is the one the menu shows.
class UpgradeScreenTest : public ::testing::Test {
protected:
    // Built together with the fixture, so before SetUp wipes the preferences. What a test stores
    // therefore has to be written in its own body, ahead of StartLevel.
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    UpgradeScreen* panel = nullptr;

    void SetUp() override { engine::prefs::Prefs::DeleteAll(); }
    void TearDown() override {
        // A fresh bridge: the video these tests leave playing must not reach the next test.
        KilnSDKInterface::SetInstance(nullptr);
        engine::prefs::Prefs::DeleteAll();
    }
    void StartLevel() {
        ASSERT_TRUE(engine.Scenes().LoadSceneNow("Sample"));
        // The tests read prices and badges right after StartLevel, so this single frame has to be
        // enough for the buttons to fill themselves in.
        engine.Tick(1.0f / 60);
        UI* ui = Service<UI>::Get();
        ASSERT_NE(ui, nullptr);
        panel = ui->MenuScreen->UpgradeScreen->GetComponent<UpgradeScreen>();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->UpgradeButtons.size(), 3u);
    }
    // Takes 0 to 2, the three buttons StartLevel has counted.
    UpgradeButton& Button(int i) { return *panel->UpgradeButtons[static_cast<size_t>(i)].Get(); }
    // Both halves matter: a button showing badge and price together, or neither, fails ShowsBadge
    // and ShowsPrice alike.
    static bool ShowsBadge(const UpgradeButton& b) { return b.ObjAd->ActiveSelf() && !b.ObjMoneyTxt->ActiveSelf(); }
    static bool ShowsPrice(const UpgradeButton& b) { return !b.ObjAd->ActiveSelf() && b.ObjMoneyTxt->ActiveSelf(); }
};

TEST_F(UpgradeScreenTest, EachButtonPricesTheNextLevelOfItsOwnUpgrade) {
    // Levels stored before the level starts; the system's first run writes them out.
    engine::prefs::Prefs::SetInt("MassPowerLevel", 3);
    // Three different levels, so a button that read its neighbour's upgrade would show a wrong
    // level and a wrong price.
    engine::prefs::Prefs::SetInt("HealthLevel", 0);
    engine::prefs::Prefs::SetInt("ShootPowerLevel", 41);
    StartLevel();
    struct Case {
        UpgradeType type;
        const char* level;
        int cost;
    };
    // The price is 100 for the next level up: (level + 1) * 100, so level 3 costs 400, level 41
    // costs 4200 and level 0 costs 100.
    const Case cases[] = {{UpgradeType::MassPower, "3", 400}, {UpgradeType::ShootPower, "41", 4200},
                          {UpgradeType::Health, "0", 100}};
    for (int i = 0; i < 3; ++i) {
        const UpgradeButton& b = Button(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(b.UpgradeType, cases[i].type) << "the panel's order: capacity, shot speed, health";
        EXPECT_EQ(b.LevelText->GetText(), cases[i].level);
        EXPECT_EQ(b.Cost, cases[i].cost);
        EXPECT_EQ(b.CostText->GetText(), std::to_string(cases[i].cost));
    }
}

TEST_F(UpgradeScreenTest, PriceTagWhenTheCoinsCoverThePriceVideoBadgeOtherwise) {
    StartLevel();
    UpgradeButton& b = Button(0);
    struct Case {
        int money;
        int cost;
        bool badge;
    };
    // The edge is at equality: 99 coins against 100 still give the badge, exactly 100 give the
    // price tag. The pairs with a price of 200 show that the price counts, not a fixed sum.
    for (const Case c : {Case{0, 100, true}, Case{99, 100, true}, Case{100, 100, false}, Case{101, 100, false},
                         Case{199, 200, true}, Case{5000, 200, false}}) {
        SCOPED_TRACE(std::to_string(c.money) + " coins, price " + std::to_string(c.cost));
        Progress::Money(c.money);
        // The price is overwritten by hand and ShowItem called directly; no frame runs in between
        // that could work the price out again from the level.
        b.Cost = c.cost;
        b.ShowItem();
        EXPECT_EQ(b.CanShowAd(), c.badge);
        EXPECT_TRUE(c.badge ? ShowsBadge(b) : ShowsPrice(b));
    }
}

TEST_F(UpgradeScreenTest, ACoinGrantTurnsTheBadgesIntoPriceTagsAtOnce) {
    StartLevel();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ShowsBadge(Button(i))) << "a fresh install has no coins";
    }
    // Half the price of a first level: 50 of 100 coins must leave the badge. The second 50 reach
    // exactly 100, which covers all three buttons, as they all stand at level 0.
    StageTool::AddCoin(50);
    EXPECT_TRUE(ShowsBadge(Button(0)));
    StageTool::AddCoin(50);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ShowsPrice(Button(i))) << "without waiting for a frame";
    }
}

TEST_F(UpgradeScreenTest, BuyingChargesRaisesTheLevelAndTheGunFeelsItAtOnce) {
    // Exactly the price of the first level, so the purchase must leave 0 coins.
    engine::prefs::Prefs::SetInt("Money", 100);
    StartLevel();
    const StaticData& config = *Service<StaticData>::Get();
    // Taken before the click, as the limit is worked out from the stored level and should rise by
    // one step of the config.
    const float before = GunUpgrades::MassLimit(config);
    engine::LogCapture log;
    Button(0).Button->Click();
    EXPECT_EQ(Progress::Money(), 0);
    EXPECT_EQ(Progress::MassPowerLevel(), 1);
    EXPECT_FLOAT_EQ(GunUpgrades::MassLimit(config), before + config.GunMassMaxStep);
    // With 0 coins the badge is right for the old price of 100 as well as the new one of 200, so
    // this holds before the next frame.
    EXPECT_TRUE(ShowsBadge(Button(0)));
    EXPECT_FALSE(log.Contains("金币不足！"));

    engine.Tick(1.0f / 60);
    EXPECT_EQ(Button(0).Cost, 200);
    EXPECT_EQ(Button(0).LevelText->GetText(), "1");
    EXPECT_EQ(Button(1).Cost, 100) << "only the bought upgrade moves";

    // The bought button swells while the menu holds game time still, then settles.
    const engine::scene::Transform& shape = Button(0).GetObject().GetTransform();
    engine.Tick(1.0f / 60);
    engine.Tick(1.0f / 60);
    // Three frames after the click the button must be visibly larger than its normal size.
    EXPECT_GT(shape.LocalScale.x, 1.01f);
    // Half a second more. The comparison after it is exact, so the animation has to end on a scale
    // of 1 and not merely near it.
    for (int i = 0; i < 30; ++i) {
        engine.Tick(1.0f / 60);
    }
    EXPECT_EQ(shape.LocalScale, glm::vec3(1.0f));
}

TEST_F(UpgradeScreenTest, OnlyAWatchedVideoPaysForAnUpgradeTheCoinsDoNotCover) {
    // Level 1 makes the next health level cost 200, which 150 coins do not cover, so the click has
    // to go the way of the video.
    engine::prefs::Prefs::SetInt("Money", 150);
    engine::prefs::Prefs::SetInt("HealthLevel", 1);
    StartLevel();
    UpgradeButton& health = Button(2);
    ASSERT_EQ(health.Cost, 200);
    // Answers that must not pay. "10" starts with the paying "1", so the code has to be compared
    // whole and not by its first character.
    for (const char* code : {"0", "", "2", "10"}) {
        SCOPED_TRACE(std::string("answer \"") + code + "\"");
        engine::LogCapture log;
        health.Button->Click();
        EXPECT_TRUE(log.Contains("金币不足！"));
        ASSERT_TRUE(KilnSDKInterface::Instance().OnRewardVideo);
        // Plays the part of the SDK reporting how the video ended; the click before it has put the
        // handler in place.
        KilnSDKInterface::Instance().OnRewardVideo(code);
        EXPECT_EQ(Progress::Money(), 150);
        EXPECT_EQ(Progress::HealthLevel(), 1);
    }
    // The four refused answers must not have blocked the button: a new click asks for a video
    // again.
    health.Button->Click();
    KilnSDKInterface::Instance().OnRewardVideo("1");
    EXPECT_EQ(Progress::Money(), 150) << "a video upgrade is free";
    EXPECT_EQ(Progress::HealthLevel(), 2);
    EXPECT_EQ(Progress::MassPowerLevel(), 0);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(health.Cost, 300);
}

} // namespace
