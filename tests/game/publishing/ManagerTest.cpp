/*
 * Drives SDKManager through its public calls and compares the codes that reach a recording bridge,
 * the events on the client bus and the toast on screen. Most limits are about time, and they use
 * different clocks: the banner cool-down runs on game time, the banner refresh on unscaled frame
 * time, and the gap between splashes on TimerTool's clock. Frames are 0.25 s long, so frame counts
 * stand for seconds. TakeCodes empties the record while Count leaves it, so a Count covers
 * everything since the last TakeCodes.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/publishing/Advertising.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/SDKManager.h"
#include "game/publishing/TimerTool.h"
#include "game/publishing/ToastMgr.h"
#include "tests/game/publishing/ManagerTestBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using publishing_test::BusRecorder;
using publishing_test::PublishingTest;
using Channel = SDKManager::Channel;
using Codes = std::vector<int>;

namespace {

constexpr int Login = 1, Inters = 3, Banner = 4, Reward = 5, Exit = 8, Splash = 11, HideBanner = 14,
              HideBigNative = 16, ShowBigNative = 19, Event = 20, HiddenVideo = 32;

class ManagerTest : public ::testing::Test, public PublishingTest {
protected:
    SDKManager& Manager() { return *SDKManager::Instance(); }
};

TEST_F(ManagerTest, IsMadeOnceWithTheReceiverKeptAcrossSceneLoadsAndIsWhatTheAdvertisingCallsReach) {
    assets.Write("test/Empty.json", R"({"objects": [{"name": "Scenery"}]})");
    SDKManager* made = SDKManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SDKManager::Instance(), made);
    EXPECT_EQ(Advertising::Installed(), made);
    ASSERT_NE(scenes.FindObject("MarReceive"), nullptr) << "the receiver exists before any request";
    EXPECT_EQ(scenes.FindObjectsOfType<SDKManager>(true).size(), 1u);

    ASSERT_TRUE(scenes.LoadSceneFile((assets.Root() / "test/Empty.json").string()));
    EXPECT_EQ(SDKManager::Instance(), made);
    EXPECT_NE(KilnSDKCallback::Current(), nullptr);

    // ShowBanner sends hide requests before the banner itself, so the test looks at the last
    // request and not at the whole list.
    Advertising::Installed()->ShowBanner("0");
    EXPECT_EQ(bridge->Requests.back(), (publishing_test::RecordingBridge::Request{Banner, "0"}));
}

TEST_F(ManagerTest, OfTwoBannersInAFrameOnlyTheFirstReachesTheSdkAndTheNextFrameWithGameTimeFreesIt) {
    Manager().ShowBanner("0");
    Manager().ShowBanner("0");
    EXPECT_EQ(bridge->TakeCodes(), (Codes{HideBanner, HideBigNative, Banner}));

    engine::Time::SetTimeScale(0.0f);
    Frames(3);
    Manager().ShowBanner("0");
    EXPECT_TRUE(bridge->TakeCodes().empty()) << "the cool-down waits for game time";

    engine::Time::SetTimeScale(1.0f);
    // A single frame of 0.25 s is enough here because this channel's cool-down is shorter than
    // that. Channels with a longer one need more frames, as the DouYin test shows.
    Frames(1);
    Manager().ShowBanner("0");
    EXPECT_EQ(bridge->TakeCodes(), (Codes{HideBanner, HideBigNative, Banner}));
}

TEST_F(ManagerTest, WhileGameTimeStandsStillBannersAreRefusedYetTheRefreshFiresEveryTenRealSeconds) {
    BusRecorder bus({ClientEventType::RefeshBanner});
    engine::Time::SetTimeScale(0.0f);
    Manager().ShowBanner("0");
    // Forgets the first banner, which was allowed, so that the later Count(Banner) sees just those
    // sent while time stood still.
    bridge->TakeCodes();
    for (int frame = 0; frame < 100; ++frame) { // 25 s of 0.25 s frames
        Manager().ShowBanner("0");
        Frames(1);
        // Frame 38 is the 39th, at 9.75 s. The refreshes fall due at 10 s and 20 s, which gives
        // the two counted after 25 s.
        if (frame == 38) {
            EXPECT_EQ(bus.Count(ClientEventType::RefeshBanner), 0) << "not before 10 s";
        }
    }
    EXPECT_EQ(bus.Count(ClientEventType::RefeshBanner), 2);
    EXPECT_EQ(bridge->Count(Banner), 0) << "the refresh's own banner waits for the cool-down too";
    EXPECT_TRUE(Manager().CanRefesh);

    // Once time runs again, the next refresh brings a new banner.
    engine::Time::SetTimeScale(1.0f);
    // 5.25 s more takes the real time from 25 s to 30.25 s, past the third refresh at 30 s. Game
    // time has moved as well by then, so the banner of that refresh gets through.
    Frames(21);
    EXPECT_EQ(bus.Count(ClientEventType::RefeshBanner), 3);
    EXPECT_EQ(bridge->Count(Banner), 1);
}

TEST(ManagerChannels, TheBannerCoolDownIsTheChannelsAndEndsOnlyPastIt) {
    PublishingTest douYin(Channel::DouYin);
    SDKManager& manager = *SDKManager::Instance();
    EXPECT_EQ(SDKManager::mShowBannerOffestTime, 15.0f);
    manager.ShowBanner("0");
    douYin.bridge->TakeCodes();
    // 60 frames of 0.25 s add up to exactly 15.0 without rounding, and a wait equal to the
    // cool-down still refuses; the 61st frame, at 15.25 s, ends it. The refresh due at 10 s falls
    // inside the wait, so its banner must be refused too.
    douYin.Frames(60); // exactly 15 s
    manager.ShowBanner("0");
    EXPECT_EQ(douYin.bridge->Count(Banner), 0);
    douYin.Frames(1);
    manager.ShowBanner("0");
    EXPECT_EQ(douYin.bridge->Count(Banner), 1);
}

TEST_F(ManagerTest, ABigNativeReplacesTheBannerAndStopsItsRefreshUntilTheNextBanner) {
    BusRecorder bus({ClientEventType::RefeshBanner});
    Manager().ShowBanner("0");
    bridge->TakeCodes();

    bridge->Flags["getBigNativeFlag"] = false;
    Manager().ShowBigNative();
    EXPECT_TRUE(bridge->TakeCodes().empty()) << "nothing is hidden for a big native that is not there";
    EXPECT_TRUE(Manager().CanRefesh);

    bridge->Flags["getBigNativeFlag"] = true;
    Manager().ShowBigNative();
    EXPECT_EQ(bridge->TakeCodes(), (Codes{HideBigNative, HideBanner, ShowBigNative}));
    // 15 s is well past the 10 s at which a running refresh would have fired.
    Frames(60);
    EXPECT_EQ(bus.Count(ClientEventType::RefeshBanner), 0);

    Manager().HidenBigNative();
    Manager().ShowBanner("0");
    // The first code comes from HidenBigNative and the other three from ShowBanner, which hides
    // both kinds of ad before it shows its own.
    EXPECT_EQ(bridge->TakeCodes(), (Codes{HideBigNative, HideBanner, HideBigNative, Banner}));
    // 10.25 s, just past one refresh period counted from the new banner.
    Frames(41);
    EXPECT_EQ(bus.Count(ClientEventType::RefeshBanner), 1);
}

TEST_F(ManagerTest, InterstitialsGoNowOrOnTheNextFrameAndOnlyWhenOneIsReady) {
    Manager().ShowInters();
    EXPECT_TRUE(bridge->TakeCodes().empty()) << "never in the calling frame";
    engine::Time::SetTimeScale(0.0f);
    Frames(1);
    EXPECT_EQ(bridge->TakeCodes(), (Codes{Inters})) << "the next frame, whatever the time scale";
    // The deferred request must go out once and not repeat on later frames.
    Frames(2);
    EXPECT_TRUE(bridge->TakeCodes().empty());

    // ShowInters2 is the immediate form: its request is there without a frame in between.
    Manager().ShowInters2();
    EXPECT_EQ(bridge->TakeCodes(), (Codes{Inters}));
    bridge->Flags["getIntersFlag"] = false;
    Manager().ShowInters2();
    Manager().ShowInters();
    Frames(1);
    EXPECT_TRUE(bridge->TakeCodes().empty());
}

TEST(ManagerVideos, VideosNeedTheNetworkAndAReadyVideoAndAnnounceThemselvesOnTheBusFirst) {
    struct Case {
        const char* Name;
        bool Hidden;
        bool Network;
        bool Ready;
        Codes Sent;
        bool Toast;
    };
    // With the network down and no video ready there is no toast, so the network has to be checked
    // before readiness. A hidden video that is missing stays silent, while a missing rewarded one
    // tells the player.
    const Case cases[] = {
        {"rewarded, offline", false, false, true, {}, false},
        {"rewarded, offline and none ready", false, false, false, {}, false},
        {"rewarded, none ready", false, true, false, {}, true},
        {"rewarded", false, true, true, {Reward}, false},
        {"hidden, offline", true, false, true, {}, false},
        {"hidden, none ready", true, true, false, {}, false},
        {"hidden", true, true, true, {HiddenVideo}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new run for each row keeps a toast or a flag of one row from showing up in the next.
        // The recorder is declared after it and is therefore destroyed first, which unregisters it
        // before the engine goes.
        PublishingTest run;
        SDKManager& manager = *SDKManager::Instance();
        BusRecorder bus({ClientEventType::ReturnGame, ClientEventType::PauseGame});
        run.bridge->Network = c.Network;
        // The flag of the other kind of video stays true, so a call that asked for the wrong one
        // would send where nothing is expected.
        run.bridge->Flags[c.Hidden ? "getHiddenVideoFlag" : "getVideoFlag"] = c.Ready;
        c.Hidden ? manager.ShowHiddenVideo() : manager.ShowReward();
        EXPECT_EQ(run.bridge->TakeCodes(), c.Sent);
        const std::vector<ClientEventType> announced{ClientEventType::ReturnGame, ClientEventType::PauseGame};
        EXPECT_EQ(bus.Seen, c.Sent.empty() ? std::vector<ClientEventType>{} : announced);
        // Gives the toast a frame to come up before the scene is searched for it.
        run.Frames(1);
        ToastMgr* toast = run.scenes.FindObjectOfType<ToastMgr>(true);
        ASSERT_EQ(toast != nullptr, c.Toast);
        if (toast) {
            ASSERT_TRUE(toast->toastText);
            EXPECT_EQ(toast->toastText->GetText(), "No Ads！");
            EXPECT_TRUE(toast->panel->ActiveInHierarchy());
        }
    }
}

TEST(ManagerChannels, ComingBackToTheForegroundFollowsTheChannelAndAVideoSparesTheNextReturn) {
    // Each step: goes to the background and back (or watches a rewarded video); what it sends.
    enum Step { Return, Video };
    const std::vector<Step> steps{Return, Return, Video, Return, Return};
    struct Case {
        Channel Store;
        std::vector<Codes> Sent;
    };
    // Each inner list belongs to the step at the same index. The empty list after {Reward} is the
    // return that the video spares; the last step shows that it spares just one.
    const Case cases[] = {
        {Channel::XiaoMi, {{Inters}, {Inters}, {Reward}, {}, {Inters}}},
        {Channel::DouYin, {{Inters}, {Inters}, {Reward}, {}, {Inters}}},
        // The second splash within 10 s of the first becomes an interstitial check.
        {Channel::Oppo, {{}, {Splash}, {Reward}, {}, {Inters}}},
        {Channel::Vivo, {{}, {Splash}, {Reward}, {}, {Inters}}},
        {Channel::HuaWei, {{}, {}, {Reward}, {}, {}}},
        {Channel::Other, {{}, {}, {Reward}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Store));
        PublishingTest run(c.Store);
        SDKManager& manager = *SDKManager::Instance();
        run.Frames(1);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            if (steps[i] == Return) {
                run.engine.SetPaused(true);
                // This holds for every step because the TakeCodes at the end of the step before
                // left the record empty.
                EXPECT_TRUE(run.bridge->Requests.empty()) << "going to the background shows nothing";
                run.engine.SetPaused(false);
            } else {
                manager.ShowReward();
            }
            EXPECT_EQ(run.bridge->TakeCodes(), c.Sent[i]);
        }
    }
}

TEST_F(ManagerTest, ASplashWithinTenSecondsOfTheLastBecomesAnInterstitialCheckAndKeepsTheFirstTime) {
    using namespace std::chrono_literals;
    Manager().ShowSplash();
    EXPECT_EQ(bridge->TakeCodes(), (Codes{Splash}));
    EXPECT_TRUE(TimerTool::IsHaveShowSplash);

    // Moving the stored time back stands in for waiting. 9 s leaves almost a second for a slow run
    // before the 10 s limit is reached.
    TimerTool::LastDateTime = TimerTool::Clock::now() - 9s;
    const auto firstTime = TimerTool::LastDateTime;
    Manager().ShowSplash();
    EXPECT_EQ(bridge->TakeCodes(), (Codes{Inters}));
    // If the substitute renewed the time, frequent requests could put off the next splash without
    // end.
    EXPECT_EQ(TimerTool::LastDateTime, firstTime) << "the time of the last splash is not renewed";
    bridge->Flags["getIntersFlag"] = false;
    Manager().ShowSplash();
    EXPECT_TRUE(bridge->TakeCodes().empty());

    // 10 s is already enough for a new splash, and that splash does renew the time, so GetSpawn
    // starts again near zero.
    TimerTool::LastDateTime = TimerTool::Clock::now() - 10s;
    Manager().ShowSplash();
    EXPECT_EQ(bridge->TakeCodes(), (Codes{Splash}));
    EXPECT_LT(TimerTool::GetSpawn(), 1);
}

TEST_F(ManagerTest, LoginAnalyticsAndExitGoStraightThroughUnlessThePlayerIsLoggedIn) {
    Manager().Login();
    Manager().UmCustomeEvent("MainUI_Start_Click");
    Manager().Exit();
    // All three requests are there without a frame having run, in the order of the calls.
    EXPECT_EQ(bridge->Requests, (std::vector<publishing_test::RecordingBridge::Request>{
                                    {Login, ""}, {Event, "MainUI_Start_Click"}, {Exit, ""}}));
    bridge->TakeCodes();

    KilnSDKCallback::Current()->IsLogin = true;
    engine::LogCapture log;
    Manager().Login();
    EXPECT_TRUE(bridge->TakeCodes().empty());
    EXPECT_TRUE(log.Contains("玩家已经登录"));
}

TEST_F(ManagerTest, TheBackAndHomeKeysExitOnAPhoneOnly) {
    SDKManager& manager = Manager();
    EXPECT_FALSE(manager.ExitOnBackKey) << "a desktop build";
    Frames(1);
    // "T" is the control: a key that must not exit even on a phone.
    for (const char* key : {"Escape", "AC Back", "AC Home", "T"}) {
        SCOPED_TRACE(key);
        for (bool phone : {false, true}) {
            manager.ExitOnBackKey = phone;
            engine::input::Input::KeyPressed(key);
            Frames(1);
            // The release and the frame after it make the next KeyPressed count as a new press,
            // also when the same key comes again with phone set.
            engine::input::Input::KeyReleased(key);
            Frames(1);
            const bool exits = phone && std::string(key) != "T";
            EXPECT_EQ(bridge->TakeCodes(), exits ? Codes{Exit} : Codes{});
        }
    }
}

} // namespace
