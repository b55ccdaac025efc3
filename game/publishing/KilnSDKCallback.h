#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <cstddef>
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

    /// The receiver object's name, which the native side sends its results to.
    static constexpr const char* ObjectName = "MarReceive";
    /// Results longer than this are not ours and are dropped unread.
    static constexpr size_t MaxMessageBytes = 64 * 1024;

    /// Hands one result text to "MarReceive" as the native side's send-message does (dropped with a
    /// log line when there is no receiver). Main thread.
    static void Deliver(const std::string& json);
    /// Queues Deliver(json) for the start of the next frame on the running engine. Main thread;
    /// the native side's own threads go through engine::Engine::Jobs() themselves.
    static void PostResult(std::string json);

    /// One result message from the native side. Anything that is not a well-formed result is
    /// dropped with one log line.
    void recieveMessageFromAndroid(const std::string& json);
    void Dowork(int type, const std::string& msg);

    void OnDestroy() override;

    static void Reflect(engine::scene::TypeBuilder<KilnSDKCallback>& type);
};
