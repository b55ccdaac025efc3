/*
 * Routes the SDK's login and start-up results to log lines and a login flag, then starts the login
 * unless the receiver shows it was already done or begun. The splash goes with that login, while
 * the banner wait starts on every Start.
 */
#include "game/publishing/FirstIn.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/publishing/KilnSDKCallback.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"

ENGINE_REFLECT(FirstIn);

void FirstIn::Reflect(engine::scene::TypeBuilder<FirstIn>&) {
}

void FirstIn::Start() {
    KilnSDKInterface& sdk = KilnSDKInterface::Instance();
    // The handlers capture nothing, so they remain callable after this component is gone.
    sdk.OnLoginSuccess = [] {
        engine::Log::Write("登录成功,进入游戏...");
        if (KilnSDKCallback* receiver = KilnSDKCallback::Current()) {
            receiver->IsLogin = true;
        }
    };
    sdk.OnLoginFail = [] { engine::Log::Write("登录失败！"); };
    sdk.OnInitSDKSuccessful = [] { engine::Log::Write("初始化成功，登录游戏"); };
    sdk.OnInitSDKFail = [] { engine::Log::Write("SDK初始化失败！"); };

    // Making the manager also makes the receiver, so every later result finds its handler.
    SDKManager* manager = SDKManager::Instance();
    KilnSDKCallback* receiver = KilnSDKCallback::InitCallback();
    // Both flags live on the receiver, not here, so a later FirstIn finds them set and doesn't log
    // in twice.
    if (manager && receiver && !receiver->IsLogin && !receiver->IsShowLogin) {
        manager->Login();
        receiver->IsShowLogin = true;
        if (manager->GetChannel() != SDKManager::Channel::HuaWei) {
            manager->ShowSplash();
        }
        // The banner wait below must outlive the boot scene.
        GetObject().GetManager().KeepAlive(GetObject());
    }
    cor = StartRoutine(BannerWait());
}

engine::routine::Routine FirstIn::BannerWait() {
    co_await engine::routine::WaitSeconds{BannerDelay};
    // Fetched again after the wait, since Instance can give null.
    if (SDKManager* manager = SDKManager::Instance()) {
        manager->ShowBanner("0");
    }
}
