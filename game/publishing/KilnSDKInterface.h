#pragma once

#include <functional>
#include <memory>
#include <string>

/// The one channel to the publisher's native SDK: requests go out as (type code, message) pairs,
/// readiness is asked through named yes/no queries, and results come back asynchronously as JSON
/// through KilnSDKCallback, which calls the handler slots below. Main thread only.
class KilnSDKInterface {
public:
    // Request type codes the native side understands.
    static constexpr int CodeLogin = 1;
    static constexpr int CodeShowInters = 3;
    static constexpr int CodeShowBanner = 4;
    static constexpr int CodeShowReward = 5;
    static constexpr int CodeExit = 8;
    static constexpr int CodeShowSplash = 11;
    static constexpr int CodeHideBanner = 14;
    static constexpr int CodeHideBigNative = 16;
    static constexpr int CodeShowBigNative = 19;
    static constexpr int CodeUmCustomEvent = 20;
    static constexpr int CodeShowHiddenVideo = 32;

    virtual ~KilnSDKInterface() = default;

    /// The process-wide bridge, made on first use: the Android one on a phone, the desktop
    /// stand-in elsewhere (see SDKInterfaceDesktop).
    static KilnSDKInterface& Instance();
    /// Replaces the bridge (tests, the simulator); nullptr goes back to the platform's own.
    static void SetInstance(std::unique_ptr<KilnSDKInterface> bridge);

    // Result handlers; each is empty until installed, and installing replaces the previous one.
    std::function<void(const std::string& code)> OnRewardVideo;
    std::function<void()> OnInitSDKSuccessful;
    std::function<void()> OnInitSDKFail;
    std::function<void()> OnLoginSuccess;
    std::function<void()> OnLoginFail;
    std::function<void()> OnLoginOut;
    std::function<void()> OnSwitchAccount;
    std::function<void(const std::string& msg)> OnResourceResult;
    std::function<void(int code, const std::string& msg)> OnGetGameArchive;

    virtual void Login() { SendMessageToAndroid(CodeLogin, ""); }
    virtual void ShowBanner(const std::string& msg) { SendMessageToAndroid(CodeShowBanner, msg); }
    virtual void HideBanner() { SendMessageToAndroid(CodeHideBanner, ""); }
    virtual void ShowSplash() { SendMessageToAndroid(CodeShowSplash, ""); }
    virtual void ShowInters() { SendMessageToAndroid(CodeShowInters, ""); }
    virtual void ShowReward() { SendMessageToAndroid(CodeShowReward, ""); }
    virtual void Exit() { SendMessageToAndroid(CodeExit, ""); }
    virtual bool getBigNativeFlag() { return AskFlag("getBigNativeFlag"); }
    virtual bool getIntersFlag() { return AskFlag("getIntersFlag"); }
    virtual bool getVideoFlag() { return AskFlag("getVideoFlag"); }
    virtual void showBigNative() { SendMessageToAndroid(CodeShowBigNative, ""); }
    virtual void hideBigNative() { SendMessageToAndroid(CodeHideBigNative, ""); }
    virtual void UmCustomEvent(const std::string& eventName) {
        SendMessageToAndroid(CodeUmCustomEvent, eventName);
    }
    virtual bool getHiddenVideoFlag() { return AskFlag("getHiddenVideoFlag"); }
    virtual void ShowHiddenVideo() { SendMessageToAndroid(CodeShowHiddenVideo, ""); }

    /// Whether the device has a carrier-data or local-network connection.
    virtual bool IsNetworkReachable() = 0;

protected:
    /// Hands one request to the native side; a failure is logged, never thrown.
    virtual void SendMessageToAndroid(int type, const std::string& msg) = 0;
    /// Asks one named readiness flag; a failure is logged and answers false.
    virtual bool AskFlag(const char* method) = 0;

private:
    /// This platform's own bridge (PlatformSDK.cpp).
    static std::unique_ptr<KilnSDKInterface> MakePlatformBridge();
};
