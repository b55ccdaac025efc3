#include "game/ui/UI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/core/Events.h"
#include "game/core/components/RestartEvent.h"
#include "game/publishing/Advertising.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/MenuScreen.h"
#include "game/ui/WinScreen.h"
#include "game/util/EventManager.h"

ENGINE_REFLECT(UI);

void UI::Reflect(engine::scene::TypeBuilder<UI>& type) {
    type.Field("MenuScreen", &UI::MenuScreen)
        .Field("GameScreen", &UI::GameScreen)
        .Field("WinScreen", &UI::WinScreen)
        .Field("LoseScreen", &UI::LoseScreen)
        .Field("TransitionAnimator", &UI::TransitionAnimator)
        .Field("ObjChestScreen", &UI::ObjChestScreen)
        .Field("ObjSettingScreen", &UI::ObjSettingScreen)
        .Method("TransitionStart", &UI::TransitionStart)
        .Method("RestartLevel", &UI::RestartLevel);
}

void UI::Awake() {
    EventManager& bus = EventManager::Instance();
    bus.RegisterClientEventListener(ClientEventType::ShowChestScreen, this);
    bus.RegisterClientEventListener(ClientEventType::ShowSettingScreen, this);
    if (ObjChestScreen) {
        ObjChestScreen->SetActive(false);
    }
}

void UI::OnDestroy() {
    EventManager& bus = EventManager::Instance();
    bus.UnRegisterClientEventListener(ClientEventType::ShowChestScreen, this);
    bus.UnRegisterClientEventListener(ClientEventType::ShowSettingScreen, this);
}

void UI::OnClientEventHandler(ClientEventType type, std::span<const std::any>) {
    if (type == ClientEventType::ShowSettingScreen && ObjSettingScreen) {
        ObjSettingScreen->SetActive(true);
    } else if (type == ClientEventType::ShowChestScreen && ObjChestScreen) {
        ObjChestScreen->SetActive(true);
    }
}

void UI::TransitionStart() {
    engine::Log::Write("TransitionStart");
    if (engine::anim::Animator* curtain = TransitionAnimator.Get()) {
        curtain->SetBool("Start", true);
    }
}

void UI::RestartLevel() { StartRoutine(Restart()); }

engine::routine::Routine UI::Restart() {
    engine::Log::Write("Restart");
    if (UI* root = Service<UI>::Get()) {
        root->TransitionStart();
    }
    co_await engine::routine::WaitSeconds{0.6};
    if (Advertising* ads = Advertising::Installed()) {
        ads->ShowBanner("0");
        ads->ShowInters();
    }
    RaiseEvent<RestartEvent>();
}
