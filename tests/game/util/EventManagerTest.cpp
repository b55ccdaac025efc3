/*
 * Checks how EventManager registers, removes and calls listeners per event type, and how event
 * types map to their names. The fixture tests use one EventManager and three recorders that append
 * "name:event" to a shared call list, so the order of calls across listeners can be compared as a
 * single vector. A recorder can also run a hook from inside its handler, which is how tests change
 * registrations, dispatch again or throw while a dispatch is under way. The last two tests need no
 * fixture and look at the shared instance and at ToString.
 */
#include "game/util/EventManager.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// At global scope so that its logged type name is plain.
class EventBusRecorder : public IClientEventListener {
public:
    // Keeps a reference to the caller's call list, so that list must outlive the recorder.
    EventBusRecorder(std::string name, std::vector<std::string>& calls)
        : Name(std::move(name)), _calls(calls) {}

    // The call and its parameters are recorded before the hook runs, so a hook that throws or
    // unregisters its own listener still leaves this call in the list.
    void OnClientEventHandler(ClientEventType type, std::span<const std::any> param) override {
        _calls.push_back(Name + ":" + std::string(ToString(type)));
        // Copies the values, because the span only views the dispatching caller's array. Earlier
        // contents are replaced, so a dispatch without parameters leaves this empty.
        LastParam.assign(param.begin(), param.end());
        if (OnCall) {
            OnCall(type);
        }
    }

    std::string Name;
    std::vector<std::any> LastParam;
    // Optional hook run at the end of the handler; it stays empty unless a test sets it, and
    // calling an empty std::function would throw.
    std::function<void(ClientEventType)> OnCall;

private:
    std::vector<std::string>& _calls;
};

namespace {

using Calls = std::vector<std::string>;

class EventManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no registration carries over from one test
    // to the next.
    EventManager _events;
    // Must stay above the recorders: members are built in declaration order and each recorder
    // binds a reference to this list.
    Calls _calls;
    EventBusRecorder _a{"A", _calls};
    EventBusRecorder _b{"B", _calls};
    EventBusRecorder _c{"C", _calls};
};

TEST_F(EventManagerTest, DispatchCallsTheNewestRegistrationFirstAndPassesTheParameters) {
    _events.RegisterClientEventListener(ClientEventType::OpenBanner, &_a);
    _events.RegisterClientEventListener(ClientEventType::OpenBanner, &_b);
    _events.RegisterClientEventListener(ClientEventType::HiddenBanner, &_c);

    // The text is wrapped as std::string on purpose: std::any("reward") would hold a const char*,
    // and the any_cast<std::string> below would throw.
    const std::any param[] = {std::any(5), std::any(std::string("reward"))};
    _events.DispatchClientEvent(ClientEventType::OpenBanner, param);

    EXPECT_EQ(_calls, (Calls{"B:OpenBanner", "A:OpenBanner"}));
    // An ASSERT, because the next lines index into the vector and must not run if it is shorter.
    ASSERT_EQ(_a.LastParam.size(), 2u);
    EXPECT_EQ(std::any_cast<int>(_a.LastParam[0]), 5);
    EXPECT_EQ(std::any_cast<std::string>(_a.LastParam[1]), "reward");

    // With the parameter argument left out, the listener receives an empty span.
    _events.DispatchClientEvent(ClientEventType::HiddenBanner);
    EXPECT_EQ(_calls.back(), "C:HiddenBanner");
    EXPECT_TRUE(_c.LastParam.empty());
}

TEST_F(EventManagerTest, RegisteringTheSameListenerTwiceKeepsOneEntryAndLogsOnce) {
    engine::LogCapture log;
    _events.RegisterClientEventListener(ClientEventType::OpenBanner, &_a);
    _events.RegisterClientEventListener(ClientEventType::OpenBanner, &_b);
    // The repeated registration neither adds an entry nor moves A to the newest place: the order
    // below is still B, then A.
    _events.RegisterClientEventListener(ClientEventType::OpenBanner, &_a);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0],
              "The listener(EventBusRecorder) has been registered for Client Event(OpenBanner).");
    EXPECT_EQ(_events.ListenerCount(ClientEventType::OpenBanner), 2u);
    _events.DispatchClientEvent(ClientEventType::OpenBanner);
    EXPECT_EQ(_calls, (Calls{"B:OpenBanner", "A:OpenBanner"}));
}

// The duplicate check applies within one event type, so the second registration is not logged as a
// repeat, and removing A from PauseGame leaves its ReturnGame entry working.
TEST_F(EventManagerTest, OneListenerOnTwoEventsHasOneEntryInEach) {
    engine::LogCapture log;
    _events.RegisterClientEventListener(ClientEventType::PauseGame, &_a);
    _events.RegisterClientEventListener(ClientEventType::ReturnGame, &_a);

    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(_events.ListenerCount(ClientEventType::PauseGame), 1u);
    EXPECT_EQ(_events.ListenerCount(ClientEventType::ReturnGame), 1u);

    _events.UnRegisterClientEventListener(ClientEventType::PauseGame, &_a);
    _events.DispatchClientEvent(ClientEventType::PauseGame);
    _events.DispatchClientEvent(ClientEventType::ReturnGame);
    EXPECT_EQ(_calls, (Calls{"A:ReturnGame"}));
}

// Covers two misses: a listener that is absent from an event that has others, and an event for
// which nothing was registered.
TEST_F(EventManagerTest, UnregisteringWhatIsNotThereChangesNothing) {
    _events.RegisterClientEventListener(ClientEventType::Skip, &_a);
    _events.UnRegisterClientEventListener(ClientEventType::Skip, &_b);
    _events.UnRegisterClientEventListener(ClientEventType::GameStart, &_a);
    _events.DispatchClientEvent(ClientEventType::Skip);
    EXPECT_EQ(_calls, (Calls{"A:Skip"}));
}

TEST_F(EventManagerTest, AListenerThatUnregistersItselfIsSkippedFromThenOnWhileTheOthersStillRun) {
    for (EventBusRecorder* listener : {&_a, &_b, &_c}) {
        _events.RegisterClientEventListener(ClientEventType::ShowTip, listener);
    }
    // The hook receives the type being dispatched, so B removes itself from the very list that is
    // being walked. B was recorded before that, hence it still appears in the first dispatch and
    // is gone from the second.
    _b.OnCall = [this](ClientEventType type) { _events.UnRegisterClientEventListener(type, &_b); };

    _events.DispatchClientEvent(ClientEventType::ShowTip);
    EXPECT_EQ(_calls, (Calls{"C:ShowTip", "B:ShowTip", "A:ShowTip"}));

    _calls.clear();
    _events.DispatchClientEvent(ClientEventType::ShowTip);
    EXPECT_EQ(_calls, (Calls{"C:ShowTip", "A:ShowTip"}));
}

// Here the entry that goes away is the first one called, so the list shrinks before A has had its
// turn; A must still be reached.
TEST_F(EventManagerTest, TheNewestListenerUnregisteringItselfDoesNotSkipTheRest) {
    _events.RegisterClientEventListener(ClientEventType::ShowTip, &_a);
    _events.RegisterClientEventListener(ClientEventType::ShowTip, &_b);
    _b.OnCall = [this](ClientEventType type) { _events.UnRegisterClientEventListener(type, &_b); };
    _events.DispatchClientEvent(ClientEventType::ShowTip);
    EXPECT_EQ(_calls, (Calls{"B:ShowTip", "A:ShowTip"}));
}

TEST_F(EventManagerTest, AHandlerThatUnregistersOthersSkipsThemAndCallsNobodyTwice) {
    // Local to this test and destroyed before the fixture's manager; by then the hook below has
    // already unregistered it.
    EventBusRecorder d{"D", _calls};
    for (EventBusRecorder* listener : {&_a, &_b, &_c, &d}) {
        _events.RegisterClientEventListener(ClientEventType::ShowChestScreen, listener);
    }
    // C leaves with one listener already called (D) and one still to come (A).
    _c.OnCall = [this, &d](ClientEventType type) {
        _events.UnRegisterClientEventListener(type, &d);
        _events.UnRegisterClientEventListener(type, &_a);
    };
    // Calls run D, C, B, A. During C's call D and A are removed, so B must follow exactly once,
    // and A is skipped although it was registered when the dispatch began. Four entries less two
    // leaves a count of 2.
    _events.DispatchClientEvent(ClientEventType::ShowChestScreen);
    EXPECT_EQ(_calls, (Calls{"D:ShowChestScreen", "C:ShowChestScreen", "B:ShowChestScreen"}));
    EXPECT_EQ(_events.ListenerCount(ClientEventType::ShowChestScreen), 2u);

    _calls.clear();
    _c.OnCall = nullptr;
    _events.DispatchClientEvent(ClientEventType::ShowChestScreen);
    EXPECT_EQ(_calls, (Calls{"C:ShowChestScreen", "B:ShowChestScreen"}));
}

TEST_F(EventManagerTest, AListenerRegisteredDuringDispatchWaitsForTheNextOne) {
    _events.RegisterClientEventListener(ClientEventType::GameStart, &_a);
    _events.RegisterClientEventListener(ClientEventType::GameStart, &_b);
    // Registering for other events as well may rebuild the map under the dispatch.
    _b.OnCall = [this](ClientEventType type) {
        // The loop below comes to this same type again, and that repeat is ignored as a duplicate,
        // so C ends up with one GameStart entry.
        _events.RegisterClientEventListener(type, &_c);
        for (int i = 0; i < ClientEventTypeCount; ++i) {
            _events.RegisterClientEventListener(static_cast<ClientEventType>(i), &_c);
        }
        // Makes the hook run once. It comes last because the assignment destroys the running
        // closure together with its captured this.
        _b.OnCall = nullptr;
    };
    _events.DispatchClientEvent(ClientEventType::GameStart);
    EXPECT_EQ(_calls, (Calls{"B:GameStart", "A:GameStart"}));

    // C is now the newest entry, so it is called first.
    _calls.clear();
    _events.DispatchClientEvent(ClientEventType::GameStart);
    EXPECT_EQ(_calls, (Calls{"C:GameStart", "B:GameStart", "A:GameStart"}));
}

TEST_F(EventManagerTest, ANestedDispatchRunsAtOnce) {
    _events.RegisterClientEventListener(ClientEventType::OpenRewardVideo, &_a);
    _events.RegisterClientEventListener(ClientEventType::OpenRewardVideo, &_b);
    _events.RegisterClientEventListener(ClientEventType::PauseGame, &_c);
    // The inner dispatch finishes inside B's handler instead of being queued, so C is recorded
    // before the outer dispatch goes on to A.
    _b.OnCall = [this](ClientEventType) { _events.DispatchClientEvent(ClientEventType::PauseGame); };

    _events.DispatchClientEvent(ClientEventType::OpenRewardVideo);
    EXPECT_EQ(_calls, (Calls{"B:OpenRewardVideo", "C:PauseGame", "A:OpenRewardVideo"}));
}

// Tries both ways of having no listeners: an event never registered for, and one whose only
// listener has been removed.
TEST_F(EventManagerTest, DispatchingAnEventWithoutListenersDoesNothing) {
    _events.DispatchClientEvent(ClientEventType::ShowADSign);
    _events.RegisterClientEventListener(ClientEventType::ShowADSign, &_a);
    _events.UnRegisterClientEventListener(ClientEventType::ShowADSign, &_a);
    _events.DispatchClientEvent(ClientEventType::ShowADSign);
    EXPECT_TRUE(_calls.empty());
    EXPECT_EQ(_events.ListenerCount(ClientEventType::ShowADSign), 0u);
}

TEST_F(EventManagerTest, AThrowingHandlerStopsTheRemainingHandlers) {
    for (EventBusRecorder* listener : {&_a, &_b, &_c}) {
        _events.RegisterClientEventListener(ClientEventType::SetTimer, listener);
    }
    // The exception leaves DispatchClientEvent and reaches its caller. C and B are recorded, A is
    // never called, and all three registrations remain.
    _b.OnCall = [](ClientEventType) { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(_events.DispatchClientEvent(ClientEventType::SetTimer), std::runtime_error);
    EXPECT_EQ(_calls, (Calls{"C:SetTimer", "B:SetTimer"}));
    EXPECT_EQ(_events.ListenerCount(ClientEventType::SetTimer), 3u);
}

TEST_F(EventManagerTest, ANullListenerIsIgnoredWithALogLine) {
    engine::LogCapture log;
    _events.RegisterClientEventListener(ClientEventType::Skip, nullptr);
    EXPECT_EQ(_events.ListenerCount(ClientEventType::Skip), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Skip"), std::string::npos);
    // Nothing was stored for the null pointer, so this dispatch has nothing to call and must
    // simply return.
    _events.DispatchClientEvent(ClientEventType::Skip);
}

TEST(EventManagerInstance, IsTheSameObjectOnEveryCall) {
    EventManager& first = EventManager::Instance();
    EXPECT_EQ(&first, &EventManager::Instance());
}

// Each name's position in the table is its enum value, so inserting or reordering an enumerator
// without changing the table fails here. Spellings are compared exactly.
TEST(EventManagerEventTypes, NamesFollowTheEnumValuesInOrder) {
    const char* const names[] = {
        "OpenBigNative",
        "OpenBanner",
        "HidenBigNative",
        "HiddenBanner",
        "OpenEmailPanel",
        "Skip",
        "ShowHelperPanel",
        "OpenUserAgreementPanel",
        "ShowTip",
        "OpenPrivacyPolicyPanel",
        "ShowNotEnoughMoneyPanel",
        "OpenSettingPanel",
        "ShowSettingBtn",
        "OpenRewardVideo",
        "HidenSetingBtn",
        "OpenInters",
        "ReturnGame",
        "SetTimer",
        "PauseGame",
        "StopShowBanner",
        "RewardTimer",
        "SelectVideo",
        "SelectNoVideo",
        "OpenSound",
        "CloseSound",
        "HiddenStarterPanckagePanel",
        "HiddenClaimBtn",
        "ShowStarterPackagePanel",
        "GameStart",
        "ShowSkinPanel",
        "ChangeSprite",
        "ReplayGame",
        "ShowBtnGroup",
        "RefeshProp",
        "ShowChestScreen",
        "RefeshBanner",
        "ShowSettingScreen",
        "ShowADSign",
    };
    // Must hold before the loop, which would otherwise read past the end of the table. There are
    // 38 names for the values 0 to 37.
    ASSERT_EQ(std::size(names), static_cast<size_t>(ClientEventTypeCount));
    for (int i = 0; i < ClientEventTypeCount; ++i) {
        EXPECT_EQ(ToString(static_cast<ClientEventType>(i)), names[i]) << i;
    }
    EXPECT_EQ(static_cast<int>(ClientEventType::ShowADSign), 37);
    // Values just outside the range on either side, 38 and -1, get a fallback name.
    EXPECT_EQ(ToString(static_cast<ClientEventType>(ClientEventTypeCount)), "Unknown");
    EXPECT_EQ(ToString(static_cast<ClientEventType>(-1)), "Unknown");
}

} // namespace
