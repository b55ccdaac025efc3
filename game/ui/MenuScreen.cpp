/*
 * Holds the game still while the menu is up and passes its buttons' clicks on as events. OnEnable
 * stops time, shows the banner and opens the chest pop-up if one is owed; OnDisable lets time run
 * again. The menu opens no other screen itself: chest and settings clicks go out through
 * EventManager, and the start through RaiseEvent.
 */
#include "game/ui/MenuScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/components/StartGameEvent.h"
#include "game/publishing/Advertising.h"
#include "game/ui/Progress.h"
#include "game/ui/StageTool.h"
#include "game/util/EventManager.h"

#include <string>

ENGINE_REFLECT(MenuScreen);

void MenuScreen::Reflect(engine::scene::TypeBuilder<MenuScreen>& type) {
    type.Field("MoneyText", &MenuScreen::MoneyText)
        .Field("UpgradeScreen", &MenuScreen::UpgradeScreen)
        .Field("BtnStartGame", &MenuScreen::BtnStartGame)
        .Field("BtnChest", &MenuScreen::BtnChest)
        .Field("BtnSetting", &MenuScreen::BtnSetting)
        .Method("StartGame", &MenuScreen::StartGame)
        .Method("OnClickChest", &MenuScreen::OnClickChest)
        .Method("OnClickSetting", &MenuScreen::OnClickSetting);
}

namespace {
void ShowBanner() {
    if (Advertising* ads = Advertising::Installed()) {
        ads->ShowBanner("0");
    }
}
} // namespace

void MenuScreen::Awake() {
    if (engine::ui::Button* start = BtnStartGame.Get()) {
        start->AddListener([this] { StartGame(); });
    }
    if (engine::ui::Button* chest = BtnChest.Get()) {
        chest->AddListener([this] { OnClickChest(); });
    }
    if (engine::ui::Button* setting = BtnSetting.Get()) {
        setting->AddListener([this] { OnClickSetting(); });
    }
}

void MenuScreen::OnEnable() {
    UIScreen::OnEnable();
    // Brings back the button that OnClickChest hid, so the chest can be opened by hand once per
    // showing of the menu.
    if (BtnChest) {
        BtnChest->GetObject().SetActive(true);
    }
    // The level behind the menu stands still until the menu goes.
    engine::Time::SetTimeScale(0.0f);
    engine::Log::Write("当前关卡：" + std::to_string(Progress::CurrentLevel()));
    if (UpgradeScreen) {
        UpgradeScreen->SetActive(true);
    }
    ShowBanner();
    if (StageTool::CanShowChestReward) {
        // Cleared before the event goes out, so one earned chest opens one pop-up and the next
        // showing of the menu does not repeat it.
        StageTool::CanShowChestReward = false;
        EventManager::Instance().DispatchClientEvent(ClientEventType::ShowChestScreen);
    }
}

// Tied to disabling, so time resumes whichever way the menu is put away.
void MenuScreen::OnDisable() { engine::Time::SetTimeScale(1.0f); }

void MenuScreen::Show() { UIScreen::Show(); }

void MenuScreen::OnClickChest() {
    engine::Log::Write("打开宝箱");
    EventManager::Instance().DispatchClientEvent(ClientEventType::ShowChestScreen);
    if (BtnChest) {
        BtnChest->GetObject().SetActive(false);
    }
}

void MenuScreen::OnClickSetting() { EventManager::Instance().DispatchClientEvent(ClientEventType::ShowSettingScreen); }

// Only raises the event and does not hide the menu, so time stays stopped until something disables
// it.
void MenuScreen::StartGame() {
    ShowBanner();
    engine::Log::Write("startGame");
    RaiseEvent<StartGameEvent>();
}
