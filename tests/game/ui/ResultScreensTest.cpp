/*
 * Covers the panels shown after a level and the chest pop-up, from pure helpers up to whole flows
 * on the sample level. The flow tests show a panel, click its buttons and then play the part of
 * the reward video by calling the SDK callback with a result code, of which only "1" grants
 * anything. Results are read from the stored progress and from which controls are active. Delayed
 * controls are checked by ticking frames of 1/60 s to just before and just after their 3 s delay.
 * A last test checks that the in-game banner depends on the store channel.
 */
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameState.h"
#include "game/core/RuntimeData.h"
#include "game/core/Service.h"
#include "game/publishing/Advertising.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"
#include "game/ui/ChestRewardScreen.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/LoseUpgradeScreen.h"
#include "game/ui/PellTextLineFeed.h"
#include "game/ui/Progress.h"
#include "game/ui/SliderValueToText.h"
#include "game/ui/StageTool.h"
#include "game/ui/UI.h"
#include "game/ui/WinScreen.h"
#include "game/ui/WinUpgradeScreen.h"
#include "game/util/EventManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ChestFlag, EveryFourthLevelFromTheFifthEarnsAChest) {
    // The counter has already moved on for the win, so it counts the levels completed.
    for (int level = 0; level <= 22; ++level) {
        // These are the levels above 1 for which level - 1 divides by 4: 5 gives 4 and 21 gives
        // 20. Level 1 gives 0 and is left out.
        const bool expected = level == 5 || level == 9 || level == 13 || level == 17 || level == 21;
        EXPECT_EQ(WinUpgradeScreen::EarnsChest(level), expected) << "level " << level;
    }
}

TEST(ChestDraw, EveryPrizeAndEveryAmountIsDrawnAndNothingOutside) {
    // A fixed seed makes the draws repeatable, so the test cannot pass on one run and fail on the
    // next.
    engine::Random::Seed(7);
    std::set<int> rewards, props, coins;
    // With 101 possible amounts, 5000 draws leave almost no chance that one of them never comes
    // up.
    for (int i = 0; i < 5000; ++i) {
        rewards.insert(ChestRewardScreen::DrawReward());
        props.insert(ChestRewardScreen::DrawProp());
        coins.insert(ChestRewardScreen::DrawCoins());
    }
    EXPECT_EQ(rewards, (std::set<int>{1, 2}));
    EXPECT_EQ(props, (std::set<int>{1, 2, 3}));
    // A std::set is sorted, so its first and last elements are the smallest and largest amount
    // drawn.
    EXPECT_EQ(*coins.begin(), 200);
    EXPECT_EQ(*coins.rbegin(), 300);
    EXPECT_EQ(coins.size(), 101u) << "every amount from 200 to 300 comes up";
}

TEST(SliderValueToText, TwoDecimalsInTheShortestForm) {
    // Trailing zeros go, and a value that rounds to zero loses its minus sign. The float nearest
    // to 0.105 lies slightly below it, so it rounds to 0.10 and shows as "0.1".
    const std::pair<float, const char*> cases[] = {{0.5f, "0.5"},   {1.0f / 3, "0.33"}, {2.0f, "2"},   {0.0f, "0"},
                                                   {-0.001f, "0"},  {0.999f, "1"},      {12.25f, "12.25"},
                                                   {-1.5f, "-1.5"}, {0.105f, "0.1"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(SliderValueToText::Format(value), text) << value;
    }
}

TEST(PellTextLineFeed, TypedBackslashNBecomesALineBreak) {
    // The literals are C++ escaped: "a\\nb" is a typed backslash followed by n. In "\\\\n" two
    // backslashes precede the n, and only the second pairs with it, so one backslash stays before
    // the line break. A backslash at the end has no n to pair with and is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\nb", "a\nb"}, {"\\n\\n", "\n\n"}, {"no break", "no break"}, {"end\\", "end\\"}, {"\\\\n", "\\\n"}, {"", ""}};
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(PellTextLineFeed::BreakLines(typed), shown) << typed;
    }
}

/// Takes the advertising requests instead of the SDK, so only the tests answer the videos.
class QuietAds : public Advertising {
public:
    void ShowBanner(const std::string&) override {}
    void ShowInters() override {}
};

/// The sample level with the real UI template; the panels are shown as the game state would.
class ResultScreensTest : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    QuietAds ads;
    UI* ui = nullptr;

    void SetUp() override {
        engine::prefs::Prefs::DeleteAll();
        // Installed before the level loads, so the menu's requests during loading already end
        // here.
        Advertising::Install(&ads);
        ASSERT_TRUE(engine.Scenes().LoadSceneNow("Sample"));
        engine.Tick(1.0f / 60);
        ui = Service<UI>::Get();
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override {
        Advertising::Install(nullptr);
        // The reward callback is reached through a static instance, so without this one set by a
        // panel of this test could carry over into the next.
        KilnSDKInterface::SetInstance(nullptr);
        StageTool::CanShowChestReward = false;
        engine::prefs::Prefs::DeleteAll();
    }
    template <class T>
    T& Find() {
        // The argument extends the search to inactive objects, since the panels are hidden until
        // they are needed.
        T* found = engine.Scenes().FindObjectOfType<T>(true);
        if (!found) {
            // Thrown because a gtest ASSERT can only be used in a function returning void; the
            // framework reports the exception as a test failure.
            throw std::runtime_error("the UI template has no such panel");
        }
        return *found;
    }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Tick(1.0f / 60);
        }
    }
    static bool Shown(const engine::scene::Ref<engine::ui::Button>& b) { return b->GetObject().ActiveSelf(); }
    // Plays the end of a reward video. A click must have set the callback first; if it did not,
    // the check fails here and the call is skipped.
    static void Answer(const std::string& code) {
        ASSERT_TRUE(KilnSDKInterface::Instance().OnRewardVideo);
        KilnSDKInterface::Instance().OnRewardVideo(code);
    }
};

TEST_F(ResultScreensTest, AFirstWinPaysFiftyAndOnlyTheFirstUpgradeIsFree) {
    engine::prefs::Prefs::SetInt("CurrentLevel", 1);
    ui->WinScreen->Show();
    WinUpgradeScreen& win = Find<WinUpgradeScreen>();
    EXPECT_EQ(Progress::Money(), 50);
    EXPECT_EQ(win.TxtCoin->GetText(), "X50");
    EXPECT_FALSE(win.ObjAD->ActiveSelf()) << "the free upgrade is still there";
    EXPECT_FALSE(win.ObjBtnClose->ActiveSelf()) << "the continue control waits";
    EXPECT_FALSE(StageTool::CanShowChestReward);

    // Cleared so that a callback found after the click could only have been set by that click.
    KilnSDKInterface::Instance().OnRewardVideo = nullptr;
    win.BtnUpgradShoot->Click();
    EXPECT_EQ(Progress::ShootPowerLevel(), 1);
    EXPECT_FALSE(Shown(win.BtnUpgradShoot));
    EXPECT_TRUE(win.ObjAD->ActiveSelf());
    EXPECT_FALSE(StageTool::CanFreeVideo());
    EXPECT_FALSE(KilnSDKInterface::Instance().OnRewardVideo) << "the free one asks for no video";

    // The next one costs a video; only "1" pays.
    for (const char* code : {"0", "", "2"}) {
        win.BtnUpgradMass->Click();
        Answer(code);
        EXPECT_EQ(Progress::MassPowerLevel(), 0) << code;
        EXPECT_TRUE(Shown(win.BtnUpgradMass));
    }
    win.BtnUpgradMass->Click();
    Answer("1");
    EXPECT_EQ(Progress::MassPowerLevel(), 1);
    EXPECT_FALSE(Shown(win.BtnUpgradMass));
    EXPECT_EQ(Progress::HealthLevel(), 0);
    EXPECT_EQ(Progress::Money(), 50) << "upgrades here cost no coins";
    EXPECT_EQ(engine::prefs::Prefs::GetInt("ShootPowerLevel", 0), 1);

    // The next showing offers all three again, with the badge; the close control comes back
    // after 3 s of real time even while the game stands still.
    ui->WinScreen->Hide();
    // This showing goes through the game state rather than a direct Show call, and pays its 50
    // coins again, giving 100.
    Service<RuntimeData>::Get()->GameState = GameState::Win;
    Tick(1);
    EXPECT_TRUE(Shown(win.BtnUpgradShoot) && Shown(win.BtnUpgradMass) && Shown(win.BtnUpgradHealth));
    EXPECT_TRUE(win.ObjAD->ActiveSelf());
    EXPECT_EQ(Progress::Money(), 100);
    engine::Time::SetTimeScale(0.0f);
    // With the earlier tick this makes 171 frames, or 2.85 s, just short of the delay; the next 15
    // bring it to 3.1 s.
    Tick(170);
    EXPECT_FALSE(win.ObjBtnClose->ActiveSelf());
    Tick(15);
    EXPECT_TRUE(win.ObjBtnClose->ActiveSelf());
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ResultScreensTest, TheFreeUpgradeOnOnePanelPutsTheBadgeOnTheOther) {
    ui->LoseScreen->Show();
    LoseUpgradeScreen& lose = Find<LoseUpgradeScreen>();
    // Read before the win panel shows, because that showing adds 50 coins.
    EXPECT_EQ(Progress::Money(), 0) << "a loss pays nothing";
    EXPECT_FALSE(lose.ObjAD->ActiveSelf());
    ui->WinScreen->Show();
    WinUpgradeScreen& win = Find<WinUpgradeScreen>();
    lose.BtnUpgradHealth->Click();
    EXPECT_EQ(Progress::HealthLevel(), 1);
    EXPECT_TRUE(lose.ObjAD->ActiveSelf());
    // The free upgrade is one stored flag shared by both panels, so a panel that is already
    // showing has to update its badge too.
    EXPECT_TRUE(win.ObjAD->ActiveSelf());
    EXPECT_TRUE(Shown(win.BtnUpgradHealth)) << "each panel's offers are its own";
}

TEST_F(ResultScreensTest, OnlyAWatchedVideoTriplesTheWinsCoins) {
    ui->WinScreen->Show();
    WinUpgradeScreen& win = Find<WinUpgradeScreen>();
    win.BtnReward3->Click();
    Answer("0");
    EXPECT_EQ(Progress::Money(), 50);
    EXPECT_EQ(win.TxtCoin->GetText(), "X50");
    EXPECT_TRUE(Shown(win.BtnReward3));
    win.BtnReward3->Click();
    Answer("1");
    // The win has already paid 50, so tripling adds another 100 for a total of 150.
    EXPECT_EQ(Progress::Money(), 150);
    EXPECT_EQ(win.TxtCoin->GetText(), "X150");
    EXPECT_FALSE(Shown(win.BtnReward3));
}

TEST_F(ResultScreensTest, WinningTheFifthLevelSetsTheChestForTheNextMenu) {
    for (const auto& [level, chest] : {std::pair{4, false}, std::pair{5, true}, std::pair{6, false}}) {
        StageTool::CanShowChestReward = false;
        engine::prefs::Prefs::SetInt("CurrentLevel", level);
        // Hiding first makes each pass a new showing; the flag is decided when the panel shows.
        ui->WinScreen->Hide();
        ui->WinScreen->Show();
        EXPECT_EQ(StageTool::CanShowChestReward, chest) << "counter at " << level;
    }
}

// Counts refresh notices, so the test can tell how many a single granted prize sends.
class CountRefresh : public IClientEventListener {
public:
    int Count = 0;
    void OnClientEventHandler(ClientEventType, std::span<const std::any>) override { ++Count; }
};

TEST_F(ResultScreensTest, TheChestGrantsItsDrawnPrizeOnlyForAWatchedVideo) {
    ChestRewardScreen& chest = Find<ChestRewardScreen>();
    CountRefresh refresh;
    EventManager::Instance().RegisterClientEventListener(ClientEventType::RefeshProp, &refresh);
    int coinPrizes = 0, upgradePrizes = 0;
    // Seeded after the level has loaded, so the draws made during loading do not shift the
    // sequence used by the rounds.
    engine::Random::Seed(3);
    for (int round = 0; round < 12; ++round) {
        ui->ObjChestScreen->SetActive(true);
        const int money = Progress::Money();
        // Taken in the order of the prop index, mass then shoot then health, which the icons below
        // follow as well.
        const int levels[] = {Progress::MassPowerLevel(), Progress::ShootPowerLevel(), Progress::HealthLevel()};
        EXPECT_EQ(chest.ObjCoinItem->ActiveSelf(), chest.IndexReward() == 1);
        EXPECT_EQ(chest.ObjPropItem->ActiveSelf(), chest.IndexReward() == 2);
        const char* icons[] = {"ui/Weight.png", "ui/Shooting.png", "ui/Pharmacy.png"};
        // IndexProp runs from 1 to 3, hence the - 1 for the array.
        EXPECT_EQ(chest.Img->Sprite, icons[chest.IndexProp() - 1]);
        EXPECT_FALSE(chest.ObjRewardPanel->ActiveSelf());
        EXPECT_FALSE(chest.BtnClose->GetObject().ActiveSelf());
        Tick(185); // the prize panel, with its button, shows after 3 s

        chest.BtnReward->Click();
        Answer("0");
        EXPECT_EQ(Progress::Money(), money);
        EXPECT_TRUE(ui->ObjChestScreen->ActiveSelf());
        // Reset after the refused video, so the count covers only the granted prize.
        refresh.Count = 0;
        chest.BtnReward->Click();
        Answer("1");
        EXPECT_FALSE(ui->ObjChestScreen->ActiveSelf()) << "a granted chest closes";
        const int after[] = {Progress::MassPowerLevel(), Progress::ShootPowerLevel(), Progress::HealthLevel()};
        if (chest.IndexReward() == 1) {
            ++coinPrizes;
            EXPECT_GE(Progress::Money() - money, 200);
            EXPECT_LE(Progress::Money() - money, 300);
            EXPECT_EQ(refresh.Count, 2) << "one from the coins, one for the prize";
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(after[i], levels[i]);
            }
        } else {
            ++upgradePrizes;
            EXPECT_EQ(Progress::Money(), money);
            for (int i = 0; i < 3; ++i) {
                // Only the drawn upgrade rises: with IndexProp at 2, i = 1 matches and the shoot
                // level alone gains one.
                EXPECT_EQ(after[i], levels[i] + (i + 1 == chest.IndexProp() ? 1 : 0)) << "upgrade " << i + 1;
            }
        }
    }
    // Guards the test itself: without at least one prize of each kind, one of the branches above
    // would have gone unchecked.
    EXPECT_GT(coinPrizes, 0);
    EXPECT_GT(upgradePrizes, 0);
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::RefeshProp, &refresh);
}

TEST_F(ResultScreensTest, LeavingTheChestGrantsNothingAndItsDelaysEndWithIt) {
    ChestRewardScreen& chest = Find<ChestRewardScreen>();
    ui->ObjChestScreen->SetActive(true);
    Tick(190);
    EXPECT_TRUE(chest.ObjRewardPanel->ActiveSelf());
    EXPECT_FALSE(chest.BtnClose->GetObject().ActiveSelf());
    // The close button comes later than the prize panel: absent after 190 frames (3.17 s), present
    // after 380 (6.33 s).
    Tick(190);
    ASSERT_TRUE(chest.BtnClose->GetObject().ActiveSelf());
    chest.BtnClose->Click();
    EXPECT_FALSE(ui->ObjChestScreen->ActiveSelf());
    EXPECT_EQ(Progress::Money(), 0);
    EXPECT_EQ(Progress::MassPowerLevel() + Progress::ShootPowerLevel() + Progress::HealthLevel(), 0);

    // Reopened and closed early: the old showing's delays do not reveal the next one early.
    ui->ObjChestScreen->SetActive(true);
    Tick(100);
    ui->ObjChestScreen->SetActive(false);
    ui->ObjChestScreen->SetActive(true);
    // The two stretches add up to 200 frames, 3.33 s since the first opening, so a delay left over
    // from it would have fired by now. The second showing is only 1.67 s old.
    Tick(100);
    EXPECT_FALSE(chest.ObjRewardPanel->ActiveSelf());
}

} // namespace

namespace {

// Keeps the placements, so the number of banner requests can be compared with what the channel
// expects.
class RecordingAds : public Advertising {
public:
    std::vector<std::string> Banners;
    void ShowBanner(const std::string& placement) override { Banners.push_back(placement); }
    void ShowInters() override {}
};

TEST(GamePanel, OnlyTheStoreThatWantsItGetsABannerWithTheInGameScreen) {
    for (const auto& [channel, banners] :
         {std::pair{SDKManager::Channel::DouYin, 1u}, std::pair{SDKManager::Channel::XiaoMi, 0u}}) {
        // Chosen before the engine exists, so the whole level runs under this channel. The inner
        // scope destroys the engine before the channel is put back.
        SDKManager::SetChannel(channel);
        {
            engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
            RecordingAds ads;
            Advertising::Install(&ads);
            ASSERT_TRUE(engine.Scenes().LoadSceneNow("Sample"));
            engine.Tick(1.0f / 60);
            // Forgets the menu's own request, so that only the switch to play is counted.
            ads.Banners.clear();
            Service<RuntimeData>::Get()->GameState = GameState::Play;
            engine.Tick(1.0f / 60);
            EXPECT_TRUE(Service<UI>::Get()->GameScreen->GetObject().ActiveSelf());
            EXPECT_EQ(ads.Banners.size(), banners);
            Advertising::Install(nullptr);
        }
        SDKManager::SetChannel(SDKManager::BuildChannel());
    }
}

} // namespace
