#include "game/publishing/KilnSDKCallback.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Quoted.h"
#include "engine/scene/Ref.h"
#include "game/publishing/KilnSDKInterface.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <optional>

ENGINE_REFLECT(KilnSDKCallback);

namespace {

engine::scene::Ref<KilnSDKCallback> _instance;

// A result is a flat object of two short members. Nesting is counted before parsing, so a hostile
// text cannot make the parser or the value's destruction go deep.
constexpr int MaxDepth = 4;

void Drop(const std::string& reason) { engine::Log::Write("SDK result dropped: " + reason); }

/// How deep arrays and objects nest in a JSON text, strings skipped; stops counting past `limit`.
int NestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                break;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

/// A member's value as text: strings as they are, integers in decimal; nothing else is text.
std::optional<std::string> AsText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return value.dump();
    }
    return std::nullopt;
}

/// Handlers may install a replacement into their own slot while they run: call a copy.
template <class Handler, class... Args> void Call(const Handler& slot, Args&&... args) {
    if (slot) {
        Handler handler = slot;
        handler(std::forward<Args>(args)...);
    }
}

} // namespace

void KilnSDKCallback::Reflect(engine::scene::TypeBuilder<KilnSDKCallback>& type) {
    type.Field("IsLogin", &KilnSDKCallback::IsLogin);
    type.Field("IsShowLogin", &KilnSDKCallback::IsShowLogin);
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
    engine::scene::Object& object = scenes.CreateObject(ObjectName);
    _instance = &object.AddComponent<KilnSDKCallback>();
    scenes.KeepAlive(object);
    return _instance.Get();
}

KilnSDKCallback* KilnSDKCallback::Current() { return _instance.Get(); }

void KilnSDKCallback::Deliver(const std::string& json) {
    engine::Engine* running = engine::Engine::Current();
    engine::scene::Object* receiver = running ? running->Scenes().FindObject(ObjectName) : nullptr;
    if (!receiver || receiver->SendMessage("recieveMessageFromAndroid", &json) == 0) {
        Drop(std::string("no receiver \"") + ObjectName + "\"");
    }
}

void KilnSDKCallback::PostResult(std::string json) {
    engine::Engine* running = engine::Engine::Current();
    if (!running) {
        return;
    }
    running->Jobs().Post([json = std::move(json)] { Deliver(json); });
}

void KilnSDKCallback::OnDestroy() {
    if (_instance.Get() == this) {
        _instance = nullptr;
    }
}

void KilnSDKCallback::recieveMessageFromAndroid(const std::string& json) {
    if (json.size() > MaxMessageBytes) {
        Drop(std::to_string(json.size()) + " bytes is too long");
        return;
    }
    if (NestingDepth(json, MaxDepth) > MaxDepth) {
        Drop("nested too deeply");
        return;
    }
    nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        Drop("not a JSON object");
        return;
    }
    const auto type = message.find("type");
    const std::optional<std::string> typeText =
        type == message.end() ? std::nullopt : AsText(*type);
    if (!typeText) {
        Drop("\"type\" is not a number or a numeric string");
        return;
    }
    int code = 0;
    const char* end = typeText->data() + typeText->size();
    const auto [stop, error] = std::from_chars(typeText->data(), end, code);
    if (error != std::errc() || stop != end || typeText->empty()) {
        // Shown escaped: a line break in the text must not start a log line of its own.
        Drop("\"type\" " + engine::scene::Shortened(typeText->substr(0, 24)) + " is not a decimal integer");
        return;
    }
    // A result without a payload (an initialisation or login result) reads as an empty one.
    const auto msg = message.find("msg");
    std::optional<std::string> msgText =
        msg == message.end() || msg->is_null() ? std::optional<std::string>("") : AsText(*msg);
    if (!msgText) {
        Drop("\"msg\" is not text");
        return;
    }
    Dowork(code, *msgText);
}

void KilnSDKCallback::Dowork(int type, const std::string& msg) {
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    switch (type) {
    case 0:
        engine::Log::Write("SDK初始化成功");
        Call(sdk.OnInitSDKSuccessful);
        break;
    case 1:
        engine::Log::Write("SDK初始化失败");
        Call(sdk.OnInitSDKFail);
        break;
    case 2:
        engine::Log::Write("登录成功");
        // Logged in only once someone took the login: a success nobody handles leaves it false.
        if (sdk.OnLoginSuccess) {
            Call(sdk.OnLoginSuccess);
            IsLogin = true;
        }
        break;
    case 3:
        engine::Log::Write("登录失败");
        Call(sdk.OnLoginFail);
        break;
    case 7:
        Call(sdk.OnRewardVideo, msg);
        break;
    case 8:
        Call(sdk.OnResourceResult, msg);
        break;
    case 9:
        Call(sdk.OnLoginOut);
        break;
    case 10:
        Call(sdk.OnSwitchAccount);
        break;
    case 12:
        engine::Log::Write("msg::::::::::存档" + engine::scene::Shortened(msg));
        Call(sdk.OnGetGameArchive, 12, msg);
        break;
    default:
        // Exit (4) and anything else change nothing.
        break;
    }
}
