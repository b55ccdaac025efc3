#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "game/publishing/Advertising.h"
#include "game/util/IClientEventListener.h"

#include <string>

/// Decides whether an advertising request reaches the native SDK: it asks the SDK's readiness
/// flags and the network, keeps the banner's cool-down (game time) and refresh (real time), shows
/// an advertisement when the app comes back to the foreground, turns the back and home keys into
/// the SDK's exit on a phone, and forwards login and analytics. One manager lives for the whole
/// run, on the kept-alive object "SDKManager". Main thread only.
class SDKManager : public engine::scene::Component, public IClientEventListener, public Advertising {
public:
    /// The store a build is made for; the pacing differs per store.
    enum class Channel { XiaoMi, DouYin, HuaWei, Oppo, Vivo, Other };

    /// The manager, made (with the SDK's receiver) on first use; nullptr when no engine runs.
    static SDKManager* Instance();
    /// The channel of this build, from Version.
    static Channel BuildChannel();
    /// The channel the next manager is made for (read once, when it is made); BuildChannel()
    /// unless set. Tests and tools use it to play another store's rules.
    static void SetChannel(Channel channel);
    static Channel NextChannel();
    Channel GetChannel() const { return _channel; }

    /// Banner cool-down in game seconds, set per channel when the manager is made.
    static inline float mShowBannerOffestTime = 0.0f;

    /// A banner request will be honoured.
    bool mCanShowBanner = true;
    /// Game time gathered towards the end of the banner cool-down.
    float mBannerTimer = 0.0f;
    bool mCanShowInters = true;
    /// The banner refresh timer is running.
    bool CanRefesh = false;
    /// Real time gathered towards the next banner refresh.
    float refeshTimer = 0.0f;
    /// Real seconds between banner refreshes.
    float refeshSpawn = 10.0f;
    /// The back and home keys ask the SDK to exit (a phone's keys; off on the desktop, where
    /// Escape is not a way out of the game).
    bool ExitOnBackKey = IsPhoneBuild;

    void ShowBanner(const std::string& msg) override;
    /// An interstitial in a following frame.
    void ShowInters() override;
    /// An interstitial now, if the SDK has one ready.
    void ShowInters2();
    void ShowBigNative();
    void HidenBigNative();
    /// A rewarded video; the screen that asks has put its handler in OnRewardVideo first.
    void ShowReward();
    void ShowHiddenVideo();
    /// A splash, or an interstitial when the last splash was less than 10 seconds ago.
    void ShowSplash();
    void Login();
    void UmCustomeEvent(const std::string& eventName);
    void Exit();

    void OnClientEventHandler(ClientEventType type, std::span<const std::any> param) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void Reflect(engine::scene::TypeBuilder<SDKManager>& type);

private:
#if defined(__ANDROID__)
    static constexpr bool IsPhoneBuild = true;
#else
    static constexpr bool IsPhoneBuild = false;
#endif

    bool ArmsInterstitials() const {
        return _channel == Channel::XiaoMi || _channel == Channel::DouYin;
    }
    bool ArmsSplashes() const {
        return _channel == Channel::Oppo || _channel == Channel::Vivo;
    }

    Channel _channel = Channel::XiaoMi;
    bool _listening = false;
};
