#include "game/ui/MenuScreen.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

ENGINE_REFLECT(MenuScreen);

void MenuScreen::Reflect(engine::scene::TypeBuilder<MenuScreen>& type) {
    type.Field("MoneyText", &MenuScreen::MoneyText)
        .Field("UpgradeScreen", &MenuScreen::UpgradeScreen)
        .Field("BtnStartGame", &MenuScreen::BtnStartGame)
        .Field("BtnChest", &MenuScreen::BtnChest)
        .Field("BtnSetting", &MenuScreen::BtnSetting)
        .Method("StartGame", &MenuScreen::StartGame);
}

void MenuScreen::StartGame() {}

void MenuScreen::Show() { UIScreen::Show(); }
