/*
 * Loads a boot scene with a FirstIn component on an engine whose SDK bridge records requests, and
 * compares the recorded codes with what a launch has to send. Frames last 0.25 s, so the tests
 * measure waits by counting frames. Reading the codes also clears them, so a check sees the
 * requests made since the read before it, and an extra read would take some away from the next
 * check.
 */
#include "game/publishing/FirstIn.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/SDKManager.h"
#include "tests/game/publishing/ManagerTestBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using publishing_test::PublishingTest;
using Codes = std::vector<int>;

namespace {

constexpr int Login = 1, Banner = 4, Splash = 11;

class FirstInTest : public ::testing::Test, public PublishingTest {
protected:
    FirstInTest() {
        assets.Write("test/Boot.json",
                     R"({"objects": [{"name": "Launch", "components": [{"type": "FirstIn"}]}]})");
        assets.Write("test/Level.json", R"({"objects": [{"name": "Scenery"}]})");
    }
    // A failed ASSERT leaves this helper only; the calling test runs on without the scene.
    void Load(const char* scene) {
        ASSERT_TRUE(scenes.LoadSceneFile((assets.Root() / "test" / scene).string()));
    }
    /// Banner requests (code 4) among the requests since the last call.
    int Banners() {
        int n = 0;
        for (int code : bridge->TakeCodes()) {
            n += code == Banner ? 1 : 0;
        }
        return n;
    }
};

TEST_F(FirstInTest, TheFirstLaunchLogsInShowsTheSplashAndTheBannerFiveGameSecondsLaterInTheNextScene) {
    Load("Boot.json");
    Frames(1);
    EXPECT_EQ(bridge->TakeCodes(), (Codes{Login, Splash}));
    ASSERT_NE(KilnSDKCallback::Current(), nullptr);
    EXPECT_TRUE(KilnSDKCallback::Current()->IsShowLogin);
    EXPECT_FALSE(KilnSDKCallback::Current()->IsLogin);

    Frames(8); // 2 s, then the level comes
    Load("Level.json");
    ASSERT_NE(scenes.FindObject("Launch"), nullptr) << "the first launch lives on for its banner";
    engine::Time::SetTimeScale(0.0f); // the menu: the wait is in game time
    Frames(20);
    EXPECT_EQ(Banners(), 0);
    engine::Time::SetTimeScale(1.0f);
    // The frame that starts FirstIn does not count: 8 + 11 frames make 4.75 s of game time, and
    // the one after them reaches 5 s. The 20 frames at scale 0 add nothing.
    Frames(11);
    EXPECT_EQ(Banners(), 0) << "not before 5 s of game time";
    Frames(1);
    EXPECT_EQ(Banners(), 1);
}

TEST_F(FirstInTest, ASecondFirstInSendsNoSecondLoginOrSplashButBringsTheBannerAgain) {
    Load("Boot.json");
    // One starting frame and 20 more bring the banner, with its two hide requests, 14 and 16,
    // ahead of it. The 22nd frame is a spare.
    Frames(22);
    EXPECT_EQ(bridge->TakeCodes(), (Codes{Login, Splash, 14, 16, Banner}));

    Load("Boot.json"); // the boot scene again: a second FirstIn beside the first, kept-alive one
    EXPECT_EQ(scenes.FindObjectsOfType<FirstIn>().size(), 2u);
    Frames(1);
    EXPECT_EQ(bridge->TakeCodes(), Codes{});
    Frames(19);
    EXPECT_EQ(Banners(), 0);
    Frames(1);
    EXPECT_EQ(Banners(), 1) << "5 s after the second one started";
}

TEST(FirstInChannels, AHuaWeiBuildShowsNoOpeningSplash) {
    // The channel is a constructor argument, so this test builds its own PublishingTest;
    // FirstInTest takes the default channel.
    PublishingTest run(SDKManager::Channel::HuaWei);
    run.assets.Write("test/Boot.json",
                     R"({"objects": [{"name": "Launch", "components": [{"type": "FirstIn"}]}]})");
    ASSERT_TRUE(run.scenes.LoadSceneFile((run.assets.Root() / "test/Boot.json").string()));
    run.Frames(1);
    EXPECT_EQ(run.bridge->TakeCodes(), Codes{Login});
}

TEST_F(FirstInTest, TheSdksAnswersReachTheFirstLaunchsHandlersAndALoginSticks) {
    Load("Boot.json");
    Frames(1);
    struct Case {
        const char* Result;
        const char* Logged;
    };
    // Login success comes last because IsLogin is read right after the loop. The type "1" is a
    // string, which has to work like a number.
    const Case cases[] = {
        {R"({"type": 0, "msg": ""})", "初始化成功，登录游戏"},
        {R"({"type": "1", "msg": ""})", "SDK初始化失败！"},
        {R"({"type": 3, "msg": ""})", "登录失败！"},
        {R"({"type": 2, "msg": ""})", "登录成功,进入游戏..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Result);
        engine::LogCapture log;
        KilnSDKCallback::Current()->recieveMessageFromAndroid(c.Result);
        EXPECT_TRUE(log.Contains(c.Logged));
    }
    EXPECT_TRUE(KilnSDKCallback::Current()->IsLogin);

    // Drops what the launch and the answers sent, so that the empty list below speaks for this
    // Login call alone.
    bridge->TakeCodes();
    engine::LogCapture log;
    SDKManager::Instance()->Login();
    EXPECT_EQ(bridge->TakeCodes(), Codes{});
    EXPECT_TRUE(log.Contains("玩家已经登录"));
}

} // namespace
