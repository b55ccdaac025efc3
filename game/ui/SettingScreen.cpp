/*
 * Drives the settings pop-up, which opens when its object is enabled and hides itself in Close. It
 * keeps no switch state of its own: a toggle reads the store, writes the opposite value through
 * StageTool or MusicManager, then has RefreshMarks read it back into the marks. Opening and
 * closing also send advertising requests.
 */
#include "game/ui/SettingScreen.h"

#include "engine/ui/Button.h"
#include "game/publishing/Advertising.h"
#include "game/publishing/SDKManager.h"
#include "game/ui/MusicManager.h"
#include "game/ui/PrefsKeys.h"
#include "game/ui/StageTool.h"

ENGINE_REFLECT(SettingScreen);

void SettingScreen::Reflect(engine::scene::TypeBuilder<SettingScreen>& type) {
    type.Field("BtnToggle", &SettingScreen::BtnToggle)
        .Field("ObjSign", &SettingScreen::ObjSign)
        .Field("BtnToggle2", &SettingScreen::BtnToggle2)
        .Field("ObjSign2", &SettingScreen::ObjSign2)
        .Field("BtnClose", &SettingScreen::BtnClose)
        .Method("ToggleVibration", &SettingScreen::ToggleVibration)
        .Method("ToggleMusic", &SettingScreen::ToggleMusic)
        .Method("Close", &SettingScreen::Close);
}

// Listeners are not added in OnEnable, which runs at each opening: they would pile up, and two
// copies of a toggle cancel out.
void SettingScreen::Start() {
    if (engine::ui::Button* vibration = BtnToggle.Get()) {
        vibration->AddListener([this] { ToggleVibration(); });
    }
    if (engine::ui::Button* close = BtnClose.Get()) {
        close->AddListener([this] { Close(); });
    }
    if (engine::ui::Button* music = BtnToggle2.Get()) {
        music->AddListener([this] { ToggleMusic(); });
    }
}

void SettingScreen::OnEnable() {
    Advertising* ads = Advertising::Installed();
    // ShowBigNative needs an SDKManager, ShowInters any Advertising, so another installed kind
    // still gets the second request.
    if (auto* sdk = dynamic_cast<SDKManager*>(ads)) {
        sdk->ShowBigNative();
    }
    if (ads) {
        ads->ShowInters();
    }
    RefreshMarks();
}

void SettingScreen::RefreshMarks() {
    if (ObjSign) {
        ObjSign->SetActive(StageTool::IsVibrations());
    }
    if (ObjSign2) {
        ObjSign2->SetActive(MusicManager::CanPlayMusic());
    }
}

void SettingScreen::ToggleVibration() {
    StageTool::SetVibrations(StageTool::IsVibrations() ? 0 : PrefsKeys::SettingOn);
    RefreshMarks();
}

void SettingScreen::ToggleMusic() {
    MusicManager* music = MusicManager::Instance();
    if (MusicManager::CanPlayMusic()) {
        MusicManager::SetMusic(0);
        // The switch is stored even when no MusicManager exists to follow it.
        if (music) {
            music->MuteMusic();
        }
    } else {
        // Stored before PlayMusic, which checks the switch itself and would mute the track if it
        // still read off.
        MusicManager::SetMusic(PrefsKeys::SettingOn);
        if (music) {
            music->PlayMusic();
        }
    }
    RefreshMarks();
}

void SettingScreen::Close() {
    if (Advertising* ads = Advertising::Installed()) {
        ads->ShowBanner("0");
        ads->ShowInters();
    }
    GetObject().SetActive(false);
}
