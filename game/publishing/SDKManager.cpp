/*
 * Stands between the game's advertising requests and the native SDK, holding requests back by
 * readiness flags, network, timers and store channel. Instance makes the manager on demand and
 * sets up the SDK's receiver before a request goes out through it. Update runs the banner timers;
 * its RefeshBanner event comes back over the bus to OnClientEventHandler, which calls ShowBanner.
 * The video requests send ReturnGame over the same bus, which clears a TimerTool flag that
 * OnApplicationPause reads on the next return to the foreground.
 */
#include "game/publishing/SDKManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/TimerTool.h"
#include "game/publishing/ToastMgr.h"
#include "game/publishing/Version.h"
#include "game/util/CoroutineHelper.h"
#include "game/util/EventManager.h"

ENGINE_REFLECT(SDKManager);

namespace {

// OnDestroy clears this, so the next Instance call makes a fresh manager.
engine::scene::Ref<SDKManager> _instance;

SDKManager::Channel& NextChannelSlot() {
    // Filled from BuildChannel on first use; whatever SetChannel writes afterwards stays for later
    // managers until it is set again.
    static SDKManager::Channel channel = SDKManager::BuildChannel();
    return channel;
}

// The splash pacing: a second splash sooner than this becomes an interstitial check.
constexpr long long SplashSpacingSeconds = 10;

} // namespace

void SDKManager::Reflect(engine::scene::TypeBuilder<SDKManager>& type) {
    type.Field("mCanShowBanner", &SDKManager::mCanShowBanner)
        .Field("mBannerTimer", &SDKManager::mBannerTimer)
        .Field("mCanShowInters", &SDKManager::mCanShowInters)
        .Field("CanRefesh", &SDKManager::CanRefesh)
        .Field("refeshTimer", &SDKManager::refeshTimer)
        .Field("refeshSpawn", &SDKManager::refeshSpawn)
        .Field("ExitOnBackKey", &SDKManager::ExitOnBackKey)
        .Method("ShowBanner", static_cast<void (SDKManager::*)(const std::string&)>(&SDKManager::ShowBanner))
        .Method("ShowInters", &SDKManager::ShowInters)
        .Method("ShowInters2", &SDKManager::ShowInters2)
        .Method("ShowBigNative", &SDKManager::ShowBigNative)
        .Method("HidenBigNative", &SDKManager::HidenBigNative)
        .Method("ShowReward", &SDKManager::ShowReward)
        .Method("ShowHiddenVideo", &SDKManager::ShowHiddenVideo)
        .Method("ShowSplash", &SDKManager::ShowSplash)
        .Method("Login", &SDKManager::Login)
        .Method("UmCustomeEvent", &SDKManager::UmCustomeEvent)
        .Method("Exit", &SDKManager::Exit);
}

// The first match wins. Other, like HuaWei, shows no advertisement on a return to the foreground.
SDKManager::Channel SDKManager::BuildChannel() {
    if (Version::IsXiaoMi())
        return Channel::XiaoMi;
    if (Version::IsDouYin())
        return Channel::DouYin;
    if (Version::IsHuaWei())
        return Channel::HuaWei;
    if (Version::IsOppo())
        return Channel::Oppo;
    if (Version::IsVivo())
        return Channel::Vivo;
    return Channel::Other;
}

// Changes the slot only: a manager already made keeps its _channel and its cool-down.
void SDKManager::SetChannel(Channel channel) {
    NextChannelSlot() = channel;
}

SDKManager::Channel SDKManager::NextChannel() {
    return NextChannelSlot();
}

SDKManager* SDKManager::Instance() {
    if (SDKManager* live = _instance.Get()) {
        return live;
    }
    engine::Engine* running = engine::Engine::Current();
    if (!running) {
        return nullptr;
    }
    engine::scene::SceneManager& scenes = running->Scenes();
    engine::scene::Object& object = scenes.CreateObject("SDKManager");
    SDKManager& manager = object.AddComponent<SDKManager>();
    // Until this line _channel holds its default, XiaoMi, so code that runs while the component is
    // being added cannot rely on it.
    manager._channel = NextChannel();
    _instance = &manager;
    // Results may answer the very first request, so the receiver exists before it is sent.
    KilnSDKCallback::InitCallback();
    // With 15 a DouYin banner blocks the next one for 15 game seconds. With 0 the block still
    // lasts until the first Update in which game time moves, because the timer must exceed the
    // limit.
    mShowBannerOffestTime = manager._channel == Channel::DouYin ? 15.0f : 0.0f;
    scenes.KeepAlive(object);
    return &manager;
}

void SDKManager::Awake() {
    // On the bus from creation on: a video asked for by the very request that makes the manager
    // dispatches ReturnGame before a Start would have come.
    EventManager& bus = EventManager::Instance();
    bus.RegisterClientEventListener(ClientEventType::ReturnGame, this);
    bus.RegisterClientEventListener(ClientEventType::RefeshBanner, this);
    _listening = true;
}

void SDKManager::OnDestroy() {
    if (_listening) {
        EventManager& bus = EventManager::Instance();
        bus.UnRegisterClientEventListener(ClientEventType::ReturnGame, this);
        bus.UnRegisterClientEventListener(ClientEventType::RefeshBanner, this);
        _listening = false;
    }
    // Another SDKManager that is destroyed must not unhook the live one.
    if (_instance.Get() == this) {
        _instance = nullptr;
    }
}

void SDKManager::Update() {
    using engine::input::Input;
    if (ExitOnBackKey &&
        (Input::GetKeyDown("Escape") || Input::GetKeyDown("AC Back") || Input::GetKeyDown("AC Home"))) {
        Exit();
    }
    // The cool-down runs on game time, so it also waits while the menu stands the game still.
    if (!mCanShowBanner) {
        mBannerTimer += engine::Time::DeltaTime();
        if (mBannerTimer > mShowBannerOffestTime) {
            mBannerTimer = 0.0f;
            mCanShowBanner = true;
        }
    }
    // The refresh runs on real time, so a banner under the menu is renewed all the same.
    if (CanRefesh) {
        refeshTimer += engine::Time::UnscaledDeltaTime();
        // The refresh goes through ShowBanner and so obeys the cool-down. On DouYin at normal game
        // speed, the refresh 10 seconds after a banner is refused, and the one at 20 seconds is
        // the first to renew it.
        if (refeshTimer >= refeshSpawn) {
            refeshTimer = 0.0f;
            EventManager::Instance().DispatchClientEvent(ClientEventType::RefeshBanner);
        }
    }
}

void SDKManager::OnClientEventHandler(ClientEventType type, std::span<const std::any>) {
    if (type == ClientEventType::RefeshBanner) {
        ShowBanner("0");
    } else if (type == ClientEventType::ReturnGame) {
        // A video is about to take the screen: the return to the game that follows it is no
        // occasion for another advertisement.
        if (ArmsInterstitials() || _channel == Channel::HuaWei) {
            TimerTool::IsFirstShowInters = false;
        } else if (ArmsSplashes()) {
            TimerTool::IsFirstShowSplash = false;
        }
    }
}

void SDKManager::OnApplicationPause(bool paused) {
    if (paused) {
        return;
    }
    // A cleared flag swallows one return and is set again here. After a video on XiaoMi the first
    // return shows nothing and the second asks for an interstitial. IsFirstShowSplash starts out
    // false, so on Oppo and Vivo the first return of a run is skipped too.
    if (ArmsInterstitials()) {
        if (TimerTool::IsFirstShowInters) {
            ShowInters2();
        } else {
            TimerTool::IsFirstShowInters = true;
        }
    } else if (ArmsSplashes()) {
        if (TimerTool::IsFirstShowSplash) {
            ShowSplash();
        } else {
            TimerTool::IsFirstShowSplash = true;
        }
    }
}

void SDKManager::ShowBanner(const std::string& msg) {
    // A request during the cool-down is dropped, not queued, and leaves the current banner and its
    // refresh timer as they were.
    if (!mCanShowBanner) {
        return;
    }
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    CanRefesh = false;
    sdk.HideBanner();
    sdk.hideBigNative();
    // The cool-down and the refresh both count from the request, whether or not the SDK gets a
    // banner on screen.
    mCanShowBanner = false;
    refeshTimer = 0.0f;
    CanRefesh = true;
    sdk.ShowBanner(msg);
}

void SDKManager::ShowBigNative() {
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    // Asked before anything is hidden, so the current banner stays when no large ad is ready.
    if (!sdk.getBigNativeFlag()) {
        return;
    }
    sdk.hideBigNative();
    // The large ad takes the banner's place, and its refresh with it, until the next ShowBanner.
    CanRefesh = false;
    sdk.HideBanner();
    sdk.showBigNative();
}

void SDKManager::HidenBigNative() {
    KilnSDKInterface::Instance().hideBigNative();
}

void SDKManager::ShowInters() {
    // The job runs later, so it holds a Ref and checks it: a manager destroyed by then shows
    // nothing.
    engine::scene::Ref<SDKManager> self(this);
    CoroutineHelper::DelayInvoke(
        [self] {
            if (SDKManager* live = self.Get()) {
                live->ShowInters2();
            }
        },
        0.0f, true);
}

void SDKManager::ShowInters2() {
    // This class only reads mCanShowInters, so whoever turns it off must turn it on again.
    if (mCanShowInters && KilnSDKInterface::Instance().getIntersFlag()) {
        KilnSDKInterface::Instance().ShowInters();
    }
}

void SDKManager::ShowReward() {
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    // Without a network the request ends silently; with one but no video ready, the player gets a
    // toast. Neither path sends PauseGame, so the game is not paused for a video that was not
    // requested.
    if (!sdk.IsNetworkReachable()) {
        return;
    }
    if (!sdk.getVideoFlag()) {
        if (ToastMgr* toast = ToastMgr::Instance()) {
            toast->Show("No Ads！", {});
        }
        return;
    }
    EventManager& bus = EventManager::Instance();
    // Both events go out before the request: the flag must be cleared and the game paused by the
    // time the video takes the screen.
    bus.DispatchClientEvent(ClientEventType::ReturnGame);
    bus.DispatchClientEvent(ClientEventType::PauseGame);
    sdk.ShowReward();
}

void SDKManager::ShowHiddenVideo() {
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    // Unlike ShowReward, this gives the player no message when there is no video.
    if (!sdk.IsNetworkReachable() || !sdk.getHiddenVideoFlag()) {
        return;
    }
    EventManager& bus = EventManager::Instance();
    bus.DispatchClientEvent(ClientEventType::ReturnGame);
    bus.DispatchClientEvent(ClientEventType::PauseGame);
    sdk.ShowHiddenVideo();
}

void SDKManager::ShowSplash() {
    // IsHaveShowSplash is tested first because GetSpawn returns 0 when no time is noted, which
    // would turn the first splash into an interstitial. Whole seconds count: 9.9 seconds after a
    // splash gives 9 and an interstitial, 10.0 gives another splash. The interstitial leaves the
    // noted time alone, so the spacing still runs from the last splash.
    if (TimerTool::IsHaveShowSplash && TimerTool::GetSpawn() < SplashSpacingSeconds) {
        ShowInters2();
        return;
    }
    KilnSDKInterface::Instance().ShowSplash();
    TimerTool::IsHaveShowSplash = true;
    TimerTool::SetLastDateTime();
}

void SDKManager::Login() {
    KilnSDKCallback* receiver = KilnSDKCallback::InitCallback();
    // A null receiver does not stop the login; only a receiver that is already logged in does.
    if (receiver && receiver->IsLogin) {
        engine::Log::Write("玩家已经登录");
        return;
    }
    KilnSDKInterface::Instance().Login();
}

void SDKManager::UmCustomeEvent(const std::string& eventName) {
    KilnSDKInterface::Instance().UmCustomEvent(eventName);
}

void SDKManager::Exit() {
    KilnSDKInterface::Instance().Exit();
}
