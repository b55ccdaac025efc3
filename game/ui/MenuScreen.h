#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/UIScreen.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

/// The main menu shown before a level is played; the level behind it stands still while it shows.
class MenuScreen : public UIScreen {
public:
    engine::scene::Ref<engine::ui::Text> MoneyText;
    engine::scene::Ref<engine::scene::Object> UpgradeScreen; // the upgrade panel
    engine::scene::Ref<engine::ui::Button> BtnStartGame;
    engine::scene::Ref<engine::ui::Button> BtnChest;
    engine::scene::Ref<engine::ui::Button> BtnSetting;

    /// Start button: a banner request, then a StartGameEvent.
    void StartGame();
    /// Chest button: opens the chest pop-up; the button stays hidden until the menu shows again.
    void OnClickChest();
    /// Settings button: opens the settings pop-up.
    void OnClickSetting();

    void Show() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::scene::TypeBuilder<MenuScreen>& type);
};
