/*
 * Feeds JSON results to the SDK receiver and checks which handler slot of the bridge they reach.
 * The fixture puts a silent bridge in place, brings up an engine and creates the receiver; tests
 * then fill the slots and call the receiver directly or post to it through the frame loop.
 * Handlers write into the fixture's maps and lists, so a result that should be dropped shows as an
 * absent entry.
 */
#include "engine/core/Log.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/NoSDKInterface.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

/// The receiver on a fresh engine over a bridge that sends nothing; every slot counts its calls.
class ReceiverTest : public ::testing::Test {
protected:
    test_support::EngineFixture fixture;
    KilnSDKCallback* receiver = nullptr;
    // An entry appears when its slot is first called, so comparing the whole map also proves that
    // no other slot ran.
    std::map<std::string, int> calls;
    std::vector<std::string> rewards;

    void SetUp() override {
        KilnSDKInterface::SetInstance(std::make_unique<NoSDKInterface>());
        fixture.Engine();
        receiver = KilnSDKCallback::InitCallback();
        ASSERT_NE(receiver, nullptr);
    }
    // The slots hold lambdas that capture this fixture, so the bridge is taken out before the
    // fixture's members are destroyed.
    void TearDown() override { KilnSDKInterface::SetInstance(nullptr); }

    void InstallEverySlot() {
        KilnSDKInterface& sdk = KilnSDKInterface::Instance();
        sdk.OnRewardVideo = [this](const std::string& code) { ++calls["reward"]; rewards.push_back(code); };
        sdk.OnInitSDKSuccessful = [this] { ++calls["init"]; };
        sdk.OnInitSDKFail = [this] { ++calls["initFail"]; };
        sdk.OnLoginSuccess = [this] { ++calls["login"]; };
        sdk.OnLoginFail = [this] { ++calls["loginFail"]; };
        sdk.OnLoginOut = [this] { ++calls["loginOut"]; };
        sdk.OnSwitchAccount = [this] { ++calls["switch"]; };
        sdk.OnResourceResult = [this](const std::string&) { ++calls["resource"]; };
        // Adds the code instead of 1, so that one call with code 12 leaves 12 and shows that the
        // code was passed on.
        sdk.OnGetGameArchive = [this](int code, const std::string&) { calls["archive"] += code; };
    }
};

TEST_F(ReceiverTest, NumberOrNumericStringTypeReachesTheRewardHandler) {
    InstallEverySlot();
    receiver->recieveMessageFromAndroid(R"({"type": 7, "msg": "1"})");
    receiver->recieveMessageFromAndroid(R"({"type": "7", "msg": "1"})");
    // The order of the fields does not matter, and an unknown field is ignored.
    receiver->recieveMessageFromAndroid(R"({"msg": "0", "type": 7, "extra": [1, 2]})");
    EXPECT_EQ(rewards, (std::vector<std::string>{"1", "1", "0"}));
    EXPECT_EQ(calls, (std::map<std::string, int>{{"reward", 3}}));
}

// Each code reaches its own slot and no other; 4 (exit), 11 and unknown codes reach none.
TEST_F(ReceiverTest, EachCodeCallsOnlyItsOwnSlot) {
    const std::vector<std::pair<int, std::map<std::string, int>>> cases = {
        {0, {{"init", 1}}},      {1, {{"initFail", 1}}},  {2, {{"login", 1}}},    {3, {{"loginFail", 1}}},
        {4, {}},                 {5, {}},                 {7, {{"reward", 1}}},   {8, {{"resource", 1}}},
        {9, {{"loginOut", 1}}},  {10, {{"switch", 1}}},   {11, {}},               {12, {{"archive", 12}}},
        {-1, {}},                {32, {}},
    };
    InstallEverySlot();
    for (const auto& [code, expected] : cases) {
        calls.clear();
        // Code 2 sets the flag and nothing here resets it, so without this line the codes after it
        // would fail.
        receiver->IsLogin = false;
        receiver->recieveMessageFromAndroid(R"({"type": )" + std::to_string(code) + R"(, "msg": "x"})");
        EXPECT_EQ(calls, expected) << "code " << code;
        EXPECT_EQ(receiver->IsLogin, code == 2) << "code " << code;
    }
}

TEST_F(ReceiverTest, LoginSuccessWithoutAHandlerLeavesIsLoginFalse) {
    // The flag depends on a handler being installed, not on the message alone. The second message
    // shows that msg may be left out.
    receiver->recieveMessageFromAndroid(R"({"type": 2, "msg": ""})");
    EXPECT_FALSE(receiver->IsLogin);
    KilnSDKInterface::Instance().OnLoginSuccess = [] {};
    receiver->recieveMessageFromAndroid(R"({"type": 2})");
    EXPECT_TRUE(receiver->IsLogin);
}

TEST_F(ReceiverTest, ASecondRewardHandlerInstalledBeforeTheResultGetsItAlone) {
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    std::vector<std::string> first, second;
    sdk.OnRewardVideo = [&](const std::string& code) { first.push_back(code); };
    sdk.ShowReward();
    // The slot is read when the result arrives, not when the video is requested, so the handler
    // installed last gets it. This one also empties the slot during its own call; the receiver
    // must therefore not depend on the slot still holding the function it is running.
    sdk.OnRewardVideo = [&](const std::string& code) {
        second.push_back(code);
        // A screen that clears its slot from inside its own handler.
        KilnSDKInterface::Instance().OnRewardVideo = nullptr;
    };
    receiver->recieveMessageFromAndroid(R"({"type": 7, "msg": "1"})");
    // The slot is empty by now, so this result reaches nobody and second keeps its single entry.
    receiver->recieveMessageFromAndroid(R"({"type": 7, "msg": "1"})");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"1"});
}

TEST_F(ReceiverTest, MalformedOrHostileResultsAreDroppedWithOneLine) {
    // A type must be a whole number that fits an int, or a string of nothing but such a number:
    // "7a", " 7" and 7.5 are refused, not trimmed or rounded. A msg that is present must be no
    // object, array or boolean. Nesting is limited even in a field that nobody reads, as the row
    // with 50 brackets shows. In the last row msg alone has MaxMessageBytes characters, so the
    // JSON around it takes the message over the limit.
    const std::vector<std::string> messages = {
        "",
        "{\"type\": 7, \"msg\": \"1\"",
        "not json",
        "[7, \"1\"]",
        "\"7\"",
        "7",
        R"({"msg": "1"})",
        R"({"type": null, "msg": "1"})",
        R"({"type": true, "msg": "1"})",
        R"({"type": 7.5, "msg": "1"})",
        R"({"type": "7a", "msg": "1"})",
        R"({"type": " 7", "msg": "1"})",
        R"({"type": "", "msg": "1"})",
        R"({"type": 99999999999, "msg": "1"})",
        R"({"type": "99999999999", "msg": "1"})",
        R"({"type": [7], "msg": "1"})",
        R"({"type": 7, "msg": {"code": "1"}})",
        R"({"type": 7, "msg": ["1"]})",
        R"({"type": 7, "msg": true})",
        R"({"type": 7, "msg": "1", "x": )" + std::string(50, '[') + std::string(50, ']') + "}",
        std::string(200000, '['),
        R"({"type": 7, "msg": ")" + std::string(KilnSDKCallback::MaxMessageBytes, '1') + "\"}",
    };
    InstallEverySlot();
    for (const std::string& message : messages) {
        engine::LogCapture log;
        receiver->recieveMessageFromAndroid(message);
        // ASSERT and not EXPECT, because the next lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u) << message.substr(0, 80);
        EXPECT_EQ(log.Lines()[0].rfind("SDK result dropped: ", 0), 0u) << log.Lines()[0];
        // The limit on length keeps a huge message from being copied into the log.
        EXPECT_LT(log.Lines()[0].size(), 120u);
    }
    EXPECT_TRUE(calls.empty());
}

// Results travel as the native side sends them: queued, then sent to the object "MarReceive" at the
// start of a later frame.
TEST_F(ReceiverTest, PostedResultsArriveThroughMarReceiveInALaterFrame) {
    std::vector<std::string> codes;
    KilnSDKInterface::Instance().OnRewardVideo = [&](const std::string& code) { codes.push_back(code); };
    KilnSDKCallback::PostResult(R"({"type": 7, "msg": "1"})");
    // Posting must not call the handler at once; delivery waits for the tick.
    EXPECT_TRUE(codes.empty());
    fixture.Engine().Tick(1.0f / 60);
    EXPECT_EQ(codes, std::vector<std::string>{"1"});

    // The pointer in receiver is not to be used after this. The tick lets the destruction finish
    // before the next result is posted.
    fixture.Scenes().Destroy(receiver->GetObject());
    fixture.Engine().Tick(1.0f / 60);
    engine::LogCapture log;
    KilnSDKCallback::PostResult(R"({"type": 7, "msg": "1"})");
    fixture.Engine().Tick(1.0f / 60);
    EXPECT_TRUE(log.Contains("SDK result dropped: no receiver \"MarReceive\""));
    EXPECT_EQ(codes.size(), 1u);
}

} // namespace
