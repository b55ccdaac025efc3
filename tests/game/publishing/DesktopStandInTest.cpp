/*
 * Exercises the desktop SDK bridge, which shows overlay panels for requests and takes its answers
 * from settings. A video request opens a panel, engine ticks count it down, and its end or early
 * closing queues a code, "1" or "0", that reaches OnRewardVideo in a later frame. Other tests
 * script the bridge through scenario steps and read its settings from text and files. The list of
 * panels is static and shared between tests, so TearDown removes the bridge and expects the list
 * to be empty.
 */
#include "apps/gravitygun-sim/Steps.h"
#include "engine/core/Log.h"
#include "engine/scene/LoadError.h"
#include "engine/platform/OverlayPanels.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/NoSDKInterface.h"
#include "game/publishing/SDKInterfaceDesktop.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::platform::OverlayPanel;
using engine::platform::OverlayPanels;
using Panel = SDKInterfaceDesktop::Panel;

class DesktopStandInTest : public ::testing::Test {
protected:
    test_support::EngineFixture fixture;
    // Borrowed from KilnSDKInterface, which owns the bridge; it must not be used once SetInstance
    // has replaced or removed that bridge.
    SDKInterfaceDesktop* sdk = nullptr;
    std::vector<std::string> rewards;

    void SetUp() override { Start({}); }
    void TearDown() override {
        KilnSDKInterface::SetInstance(nullptr);
        EXPECT_TRUE(OverlayPanels::Shown().empty()) << "the stand-in left panels behind";
    }

    // SetUp calls this with default settings, and a test may call it again for a bridge with
    // others. The reward handler belongs to the bridge object, so it is set anew each time.
    void Start(SDKInterfaceDesktopSettings settings) {
        fixture.Engine();
        KilnSDKCallback::InitCallback();
        auto made = std::make_unique<SDKInterfaceDesktop>(settings);
        sdk = made.get();
        KilnSDKInterface::SetInstance(std::move(made));
        sdk->OnRewardVideo = [this](const std::string& code) { rewards.push_back(code); };
    }
    // At the default 0.1 s a frame, ten frames are one second of countdown.
    void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) {
            fixture.Engine().Tick(seconds);
        }
    }
    // The panel added last, or null when none is shown. It points into the shared list, so ask
    // again after panels change.
    const OverlayPanel* Top() const {
        return OverlayPanels::Shown().empty() ? nullptr : &OverlayPanels::Shown().back();
    }
};

TEST_F(DesktopStandInTest, ARewardedVideoCountsDownThenAnswersOneInALaterFrame) {
    sdk->Settings().VideoSeconds = 1.0f;
    sdk->ShowReward();
    ASSERT_TRUE(sdk->IsShown(Panel::Video));
    EXPECT_EQ(Top()->Form, OverlayPanel::Shape::FullScreen);
    EXPECT_EQ(Top()->Text, "reward in 1 s");
    // Nine frames make 0.9 s, just short of the one second set above.
    Frames(9);
    EXPECT_TRUE(sdk->IsShown(Panel::Video)) << "over before its time";
    EXPECT_TRUE(rewards.empty());
    // Summing 0.1 as a float may land just beside 1, so the end may take more than one further
    // frame. The loop stops in the very frame the panel goes, which lets the next check see that
    // no answer has come yet.
    for (int frame = 0; frame < 3 && sdk->IsShown(Panel::Video); ++frame) {
        Frames(1);
    }
    EXPECT_FALSE(sdk->IsShown(Panel::Video));
    EXPECT_TRUE(rewards.empty()) << "answered in the frame the video ended, not through the queue";
    Frames(1);
    EXPECT_EQ(rewards, std::vector<std::string>{"1"});
}

TEST_F(DesktopStandInTest, AVideoClosedEarlyAnswersZeroAndASecondRequestWhileOnePlaysIsIgnored) {
    // Both kinds of video take the same path: each blocks a second request and answers through the
    // same handler.
    for (const bool hidden : {false, true}) {
        rewards.clear();
        hidden ? sdk->ShowHiddenVideo() : sdk->ShowReward();
        Frames(3);
        engine::LogCapture log;
        sdk->ShowReward();
        EXPECT_TRUE(log.Contains("a video is already playing"));
        ASSERT_TRUE(sdk->Close(Panel::Video));
        EXPECT_FALSE(sdk->IsShown(Panel::Video));
        // Ten seconds of frames give a second answer time to appear, whether from the ignored
        // request or from a countdown still running. The list must hold just the one "0".
        Frames(100);
        EXPECT_EQ(rewards, std::vector<std::string>{"0"}) << (hidden ? "hidden" : "rewarded");
    }
}

TEST_F(DesktopStandInTest, FlagsAndTheNetworkComeFromItsSettings) {
    SDKInterfaceDesktopSettings& settings = sdk->Settings();
    // With default settings everything is ready. One false answer is enough to fail this, as one
    // true answer is for the opposite check below.
    EXPECT_TRUE(sdk->getIntersFlag() && sdk->getBigNativeFlag() && sdk->getVideoFlag() &&
                sdk->getHiddenVideoFlag() && sdk->IsNetworkReachable());
    settings.IntersFlag = settings.BigNativeFlag = settings.VideoFlag = settings.HiddenVideoFlag = false;
    settings.Network = false;
    EXPECT_FALSE(sdk->getIntersFlag() || sdk->getBigNativeFlag() || sdk->getVideoFlag() ||
                 sdk->getHiddenVideoFlag() || sdk->IsNetworkReachable());
    // What is not ready is not shown, and a video that is not there never answers.
    sdk->ShowInters();
    sdk->showBigNative();
    sdk->ShowReward();
    sdk->ShowHiddenVideo();
    Frames(100);
    EXPECT_TRUE(OverlayPanels::Shown().empty());
    EXPECT_TRUE(rewards.empty());
}

TEST_F(DesktopStandInTest, EachRequestShowsItsPanel) {
    sdk->ShowBanner("0");
    ASSERT_TRUE(sdk->IsShown(Panel::Banner));
    EXPECT_EQ(Top()->Form, OverlayPanel::Shape::Strip);
    // Close works as the panel's close button and returns false where there is none; HideBanner is
    // what removes a banner.
    EXPECT_FALSE(sdk->Close(Panel::Banner)) << "a banner has no close button";
    sdk->ShowBanner("0");
    EXPECT_EQ(OverlayPanels::Shown().size(), 1u) << "a second banner replaces the first";
    sdk->HideBanner();
    EXPECT_FALSE(sdk->IsShown(Panel::Banner));

    sdk->ShowInters();
    EXPECT_EQ(Top()->Form, OverlayPanel::Shape::Card);
    EXPECT_TRUE(sdk->Close(Panel::Inters));
    EXPECT_FALSE(sdk->IsShown(Panel::Inters));

    sdk->showBigNative();
    EXPECT_EQ(Top()->Form, OverlayPanel::Shape::LargeCard);
    sdk->hideBigNative();
    EXPECT_FALSE(sdk->IsShown(Panel::BigNative));

    sdk->Settings().SplashSeconds = 0.5f;
    sdk->ShowSplash();
    EXPECT_EQ(Top()->Form, OverlayPanel::Shape::FullScreen);
    // Four frames are 0.4 s, before the 0.5 s end; three more make 0.7 s, far enough past it that
    // rounding does not matter.
    Frames(4);
    EXPECT_TRUE(sdk->IsShown(Panel::Splash));
    Frames(3);
    EXPECT_FALSE(sdk->IsShown(Panel::Splash)) << "a splash ends by itself";
}

TEST_F(DesktopStandInTest, StartAndLoginAnswerThroughTheReceiver) {
    struct Case {
        bool Succeeds;
        const char* Expected;
    };
    for (const Case& c : {Case{true, "init,login"}, Case{false, "initFail,loginFail"}}) {
        SDKInterfaceDesktopSettings settings;
        settings.InitSucceeds = settings.LoginSucceeds = c.Succeeds;
        // Replaces the bridge from SetUp, so both outcomes below come from these settings.
        Start(settings);
        std::string seen;
        auto note = [&seen](const char* what) { seen += (seen.empty() ? "" : ",") + std::string(what); };
        // The handlers refer to locals of this pass, so they must not be called after it ends.
        sdk->OnInitSDKSuccessful = [&] { note("init"); };
        sdk->OnInitSDKFail = [&] { note("initFail"); };
        sdk->OnLoginSuccess = [&] { note("login"); };
        sdk->OnLoginFail = [&] { note("loginFail"); };
        Frames(1);
        EXPECT_EQ(seen, "") << "the stand-in starts when the game first talks to it";
        // The first call to the bridge, so it sets off the start as well as the login, and the
        // start's answer arrives first: "init,login".
        sdk->Login();
        Frames(1);
        EXPECT_EQ(seen, c.Expected);
        EXPECT_EQ(KilnSDKCallback::Current()->IsLogin, c.Succeeds);
        // The login state is kept by the receiver and not by the bridge, so it is put back before
        // the next pass.
        KilnSDKCallback::Current()->IsLogin = false;
    }
}

TEST_F(DesktopStandInTest, ReplacingTheBridgeMidVideoTakesItsPanelsAndAnswersNothing) {
    sdk->ShowReward();
    sdk->ShowBanner("0");
    // This ends the bridge with a video still counting down, so only the fixture's own members may
    // be used from here on.
    KilnSDKInterface::SetInstance(nullptr);
    EXPECT_TRUE(OverlayPanels::Shown().empty());
    Frames(100);
    EXPECT_TRUE(rewards.empty());
}

// A scenario scripts the stand-in: its flags and answers, and the close buttons of its panels.
TEST_F(DesktopStandInTest, ScenarioStepsSetItsFlagsAndPressItsCloseButtons) {
    using nlohmann::json;
    std::string error;
    // Setting names stand beside the step's own keys, "do" and "frame", which must not be taken
    // for settings.
    const json set = {{"do", "sdkSet"}, {"frame", 3}, {"getVideoFlag", false}, {"network", false}, {"videoSeconds", 2}};
    sim::CheckStep(set, "s.scenario.json", "/steps/0");
    ASSERT_TRUE(sim::ApplyStep(fixture.Engine(), set, error)) << error;
    EXPECT_FALSE(sdk->getVideoFlag());
    EXPECT_FALSE(sdk->IsNetworkReachable());
    // A setting the step does not name keeps its value.
    EXPECT_TRUE(sdk->getIntersFlag());
    EXPECT_FLOAT_EQ(sdk->Settings().VideoSeconds, 2.0f);

    EXPECT_FALSE(sim::ApplyStep(fixture.Engine(), {{"do", "sdkClose"}, {"panel", "video"}}, error));
    EXPECT_EQ(error, "the SDK stand-in shows no video");
    // The step above switched videos off, and with the flag false ShowReward would open nothing to
    // close.
    sdk->Settings().VideoFlag = true;
    sdk->ShowReward();
    ASSERT_TRUE(sim::ApplyStep(fixture.Engine(), {{"do", "sdkClose"}, {"panel", "video"}}, error)) << error;
    Frames(1);
    EXPECT_EQ(rewards, std::vector<std::string>{"0"});
    EXPECT_FALSE(sim::ApplyStep(fixture.Engine(), {{"do", "sdkClose"}, {"panel", "banner"}}, error));
    EXPECT_NE(error.find("\"panel\" is one of inters, bigNative, splash, video"), std::string::npos) << error;

    // Each place is a JSON pointer to the fault: a bad value or unknown key is named itself, while
    // a missing "panel" points at the step as a whole.
    const std::vector<std::pair<json, std::string>> refused = {
        {{{"do", "sdkSet"}, {"network", "no"}}, "/steps/1/network"},
        {{{"do", "sdkSet"}, {"ads", true}}, "/steps/1/ads"},
        {{{"do", "sdkClose"}}, "/steps/1"},
    };
    for (const auto& [step, place] : refused) {
        try {
            sim::CheckStep(step, "s.scenario.json", "/steps/1");
            // Reached only when CheckStep did not throw.
            ADD_FAILURE() << step.dump() << " was accepted";
        } catch (const engine::scene::LoadError& e) {
            EXPECT_EQ(e.Pointer, place) << step.dump();
        }
    }

    // Another bridge in use: the steps say so rather than script nothing.
    KilnSDKInterface::SetInstance(std::make_unique<NoSDKInterface>());
    // The same step was applied earlier in this test, so the refusal can only come from the bridge
    // now in use.
    EXPECT_FALSE(sim::ApplyStep(fixture.Engine(), set, error));
    EXPECT_EQ(error, "the SDK bridge in use is not the desktop stand-in");
}

TEST(DesktopStandInSettings, ReadsKeysFromTextAndFilesAndRefusesWhatItDoesNotKnow) {
    SDKInterfaceDesktopSettings settings;
    std::string error;
    EXPECT_TRUE(settings.SetText("network=false", error)) << error;
    EXPECT_TRUE(settings.SetText("videoSeconds=1.5", error)) << error;
    EXPECT_FALSE(settings.Network);
    EXPECT_FLOAT_EQ(settings.VideoSeconds, 1.5f);

    // One case for each kind of refusal: no equals sign, an unreadable value, a value of the wrong
    // type (two cases), a number out of range, and an unknown key.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"network", "expected key=value"},
        {"network=maybe", "'network' takes true, false or a number"},
        {"network=1", "'network' takes true or false, got 1"},
        {"videoSeconds=-1", "'videoSeconds' takes seconds from 0 to 600"},
        {"videoSeconds=true", "'videoSeconds' takes seconds"},
        {"adsEverywhere=true", "'adsEverywhere' is no SDK setting (getIntersFlag, "},
    };
    for (const auto& [text, reason] : refused) {
        SDKInterfaceDesktopSettings before = settings;
        EXPECT_FALSE(settings.SetText(text, error)) << text;
        // Only a part of the message is compared, so the list of setting names may grow without
        // changing this test.
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
        // Network is false by now, so a refused text that still got through as true would show
        // here.
        EXPECT_EQ(settings.Network, before.Network);
    }

    test_support::EngineFixture files;
    // Zero seconds is the lowest value allowed and must be accepted.
    files.Write("sdk.json", R"({"getVideoFlag": false, "login": false, "splashSeconds": 0})");
    // One good key beside a bad one: the good one must not be applied either.
    files.Write("bad.json", R"({"getVideoFlag": true, "getIntersFlag": "yes"})");
    files.Write("broken.json", R"({"getVideoFlag": )");
    SDKInterfaceDesktopSettings loaded;
    EXPECT_TRUE(loaded.Load(files.Root() / "sdk.json", error)) << error;
    EXPECT_FALSE(loaded.VideoFlag);
    EXPECT_FALSE(loaded.LoginSucceeds);
    EXPECT_EQ(loaded.SplashSeconds, 0.0f);
    // Differs from the true in bad.json, so a partly applied file would be noticed.
    loaded.VideoFlag = false;
    EXPECT_FALSE(loaded.Load(files.Root() / "bad.json", error));
    EXPECT_NE(error.find("bad.json: /getIntersFlag: 'getIntersFlag' takes true or false"), std::string::npos) << error;
    EXPECT_FALSE(loaded.VideoFlag) << "a refused file changes nothing";
    EXPECT_FALSE(loaded.Load(files.Root() / "broken.json", error));
    EXPECT_NE(error.find("broken.json: not JSON"), std::string::npos) << error;
    EXPECT_FALSE(loaded.Load(files.Root() / "missing.json", error));
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos) << error;
}

} // namespace
