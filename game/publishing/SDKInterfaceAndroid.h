#pragma once

#include "game/publishing/KilnSDKInterface.h"

#include <jni.h>

#include <memory>
#include <string>

/// The bridge to the publisher's SDK in the app's Android activity, over JNI. Requests call the
/// activity's ReciveMessageFromStage(Integer, String); readiness flags call its boolean methods of
/// the same names. Results come back through GameActivity.nativeSendResult(String), which this
/// bridge registers: from whatever thread the SDK answers on, they are queued for the game's main
/// thread and sent to "MarReceive" there. A Java exception is logged, cleared and answered as false.
class SDKInterfaceAndroid : public KilnSDKInterface {
public:
    static constexpr const char* PlayerClass = "com/gravitygun/app/GamePlayer";
    static constexpr const char* ActivityClass = "com/gravitygun/app/GameActivity";

    /// Takes the activity once from the player class's static field "currentActivity" and
    /// registers the result entry. Without either, requests are logged and flags answer false.
    /// Call on a thread that may find the app's classes (the game's main thread).
    explicit SDKInterfaceAndroid(JavaVM* vm);
    ~SDKInterfaceAndroid() override;
    SDKInterfaceAndroid(const SDKInterfaceAndroid&) = delete;
    SDKInterfaceAndroid& operator=(const SDKInterfaceAndroid&) = delete;

#ifdef __ANDROID__
    /// The bridge on the virtual machine the app runs in.
    static std::unique_ptr<SDKInterfaceAndroid> FromPlayer();
#endif

    /// Asks the activity's isNetworkReachable().
    bool IsNetworkReachable() override;

protected:
    void SendMessageToAndroid(int type, const std::string& msg) override;
    bool AskFlag(const char* method) override;

private:
    JNIEnv* Env();
    bool CallFlag(const char* method, const std::string& what);

    JavaVM* _vm = nullptr;
    /// The app's current activity (a global reference), or null.
    jobject jo = nullptr;
};
