#pragma once

#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"
#include "game/publishing/TimerTool.h"
#include "game/util/EventManager.h"
#include "tests/support/EngineFixture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace publishing_test {

/// A bridge that writes down every request and answers the readiness flags and the network as
/// the test sets them.
class RecordingBridge : public KilnSDKInterface {
public:
    struct Request {
        int Type;
        std::string Msg;
        friend bool operator==(const Request&, const Request&) = default;
    };

    std::vector<Request> Requests;
    bool Network = true;
    std::map<std::string, bool> Flags{{"getIntersFlag", true},
                                      {"getBigNativeFlag", true},
                                      {"getVideoFlag", true},
                                      {"getHiddenVideoFlag", true}};

    bool IsNetworkReachable() override { return Network; }

    /// The type codes sent since the last call, in order.
    std::vector<int> TakeCodes() {
        std::vector<int> codes;
        for (const Request& request : Requests) {
            codes.push_back(request.Type);
        }
        Requests.clear();
        return codes;
    }
    int Count(int type) const {
        int n = 0;
        for (const Request& request : Requests) {
            n += request.Type == type ? 1 : 0;
        }
        return n;
    }

protected:
    void SendMessageToAndroid(int type, const std::string& msg) override { Requests.push_back({type, msg}); }
    bool AskFlag(const char* method) override { return Flags[method]; }
};

/// Counts one client event's dispatches, in order with the others it is told to watch.
class BusRecorder : public IClientEventListener {
public:
    std::vector<ClientEventType> Seen;

    explicit BusRecorder(std::vector<ClientEventType> types) : _types(std::move(types)) {
        for (ClientEventType type : _types) {
            EventManager::Instance().RegisterClientEventListener(type, this);
        }
    }
    ~BusRecorder() override {
        for (ClientEventType type : _types) {
            EventManager::Instance().UnRegisterClientEventListener(type, this);
        }
    }
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;

    void OnClientEventHandler(ClientEventType type, std::span<const std::any>) override {
        Seen.push_back(type);
    }
    int Count(ClientEventType type) const {
        int n = 0;
        for (ClientEventType seen : Seen) {
            n += seen == type ? 1 : 0;
        }
        return n;
    }

private:
    std::vector<ClientEventType> _types;
};

/// An engine on the real assets (the toast's template) with the recording bridge in place and a
/// fresh run's advertising flags; everything goes back when the test ends.
class PublishingTest {
public:
    explicit PublishingTest(SDKManager::Channel channel = SDKManager::BuildChannel()) {
        TimerTool::Reset();
        SDKManager::SetChannel(channel);
        auto made = std::make_unique<RecordingBridge>();
        bridge = made.get();
        KilnSDKInterface::SetInstance(std::move(made));
    }
    ~PublishingTest() {
        assets.DestroyEngine();
        KilnSDKInterface::SetInstance(nullptr);
        SDKManager::SetChannel(SDKManager::BuildChannel());
        TimerTool::Reset();
    }
    PublishingTest(const PublishingTest&) = delete;
    PublishingTest& operator=(const PublishingTest&) = delete;

    void Frames(int count, float seconds = 0.25f) {
        for (int i = 0; i < count; ++i) {
            engine.Tick(seconds);
        }
    }

    test_support::EngineFixture assets{{.CopiedFiles = {}, .LinkRealAssets = true}};
    engine::Engine& engine = assets.Engine();
    engine::scene::SceneManager& scenes = engine.Scenes();
    RecordingBridge* bridge = nullptr;
};

} // namespace publishing_test
