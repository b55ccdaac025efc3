#include "game/publishing/KilnSDKCallback.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Ref.h"
#include "game/publishing/KilnSDKInterface.h"

#include <nlohmann/json.hpp>

#include <charconv>

ENGINE_REFLECT(KilnSDKCallback);

namespace {

engine::scene::Ref<KilnSDKCallback> _instance;

// A result is a short flat object; anything far larger is not one of ours.
constexpr size_t MaxMessageBytes = 64 * 1024;

std::string AsText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

void KilnSDKCallback::Reflect(engine::scene::TypeBuilder<KilnSDKCallback>& type) {
    type.Method("recieveMessageFromAndroid", &KilnSDKCallback::recieveMessageFromAndroid);
}

KilnSDKCallback* KilnSDKCallback::InitCallback() {
    if (KilnSDKCallback* live = _instance.Get()) {
        return live;
    }
    engine::Engine* running = engine::Engine::Current();
    if (!running) {
        return nullptr;
    }
    engine::scene::SceneManager& scenes = running->Scenes();
    engine::scene::Object& object = scenes.CreateObject("MarReceive");
    _instance = &object.AddComponent<KilnSDKCallback>();
    scenes.KeepAlive(object);
    return _instance.Get();
}

KilnSDKCallback* KilnSDKCallback::Current() { return _instance.Get(); }

void KilnSDKCallback::OnDestroy() {
    if (_instance.Get() == this) {
        _instance = nullptr;
    }
}

void KilnSDKCallback::recieveMessageFromAndroid(const std::string& json) {
    if (json.size() > MaxMessageBytes) {
        engine::Log::Write("SDK result dropped: " + std::to_string(json.size()) + " bytes is too long");
        return;
    }
    // The parser's own depth is bounded by the size cap; a result nests nothing.
    nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        engine::Log::Write("SDK result dropped: not a JSON object");
        return;
    }
    auto type = message.find("type");
    auto msg = message.find("msg");
    if (type == message.end() || !(type->is_number_integer() || type->is_string())) {
        engine::Log::Write("SDK result dropped: no numeric \"type\"");
        return;
    }
    const std::string typeText = AsText(*type);
    int code = 0;
    auto [end, error] = std::from_chars(typeText.data(), typeText.data() + typeText.size(), code);
    if (error != std::errc() || end != typeText.data() + typeText.size()) {
        engine::Log::Write("SDK result dropped: \"type\" " + typeText + " is not a decimal integer");
        return;
    }
    Dowork(code, msg == message.end() || msg->is_null() ? std::string() : AsText(*msg));
}

void KilnSDKCallback::Dowork(int type, const std::string& msg) {
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    switch (type) {
    case 0:
        engine::Log::Write("SDK初始化成功");
        if (sdk.OnInitSDKSuccessful) sdk.OnInitSDKSuccessful();
        break;
    case 1:
        engine::Log::Write("SDK初始化失败");
        if (sdk.OnInitSDKFail) sdk.OnInitSDKFail();
        break;
    case 2:
        engine::Log::Write("登录成功");
        if (sdk.OnLoginSuccess) {
            sdk.OnLoginSuccess();
            IsLogin = true;
        }
        break;
    case 3:
        engine::Log::Write("登录失败");
        if (sdk.OnLoginFail) sdk.OnLoginFail();
        break;
    case 7:
        if (sdk.OnRewardVideo) sdk.OnRewardVideo(msg);
        break;
    case 8:
        if (sdk.OnResourceResult) sdk.OnResourceResult(msg);
        break;
    case 9:
        if (sdk.OnLoginOut) sdk.OnLoginOut();
        break;
    case 10:
        if (sdk.OnSwitchAccount) sdk.OnSwitchAccount();
        break;
    case 12:
        engine::Log::Write("msg::::::::::存档" + msg);
        if (sdk.OnGetGameArchive) sdk.OnGetGameArchive(12, msg);
        break;
    default:
        // Exit (4) and anything else change nothing.
        break;
    }
}
