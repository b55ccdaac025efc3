#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <string>

/// The receiver of the native SDK's results, on the keep-alive object "MarReceive". Each result is
/// a JSON object {"type": code, "msg": text}; Dowork routes it to the bridge's handler slots.
class KilnSDKCallback : public engine::scene::Component {
public:
    /// The player is logged in.
    bool IsLogin = false;
    /// The login request has been made this run.
    bool IsShowLogin = false;

    /// The receiver, made (object "MarReceive", kept across scene loads) on first call.
    static KilnSDKCallback* InitCallback();
    /// The receiver if it exists, else nullptr.
    static KilnSDKCallback* Current();

    /// One result message from the native side. Anything that is not a well-formed result is
    /// dropped with one log line.
    void recieveMessageFromAndroid(const std::string& json);
    void Dowork(int type, const std::string& msg);

    void OnDestroy() override;

    static void Reflect(engine::scene::TypeBuilder<KilnSDKCallback>& type);
};
