#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/UpgradeType.h"
#include "game/util/IClientEventListener.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

/// One button of the upgrade panel: the saved level of its upgrade, the price of the next one,
/// and either the coin price tag (the player can pay) or the video badge (the player cannot).
class UpgradeButton : public engine::scene::Component, public IClientEventListener {
public:
    engine::scene::Ref<engine::ui::Button> Button;
    ::UpgradeType UpgradeType = ::UpgradeType::MassPower;
    /// Price of the next level; rebuilt from the saved level by UIUpdateUpgradeButtonsSystem.
    int Cost = 100;
    engine::scene::Ref<engine::ui::Text> CostText;
    engine::scene::Ref<engine::ui::Text> LevelText;
    engine::scene::Ref<engine::scene::Object> ObjMoneyTxt;
    engine::scene::Ref<engine::scene::Object> ObjAd;

    /// 100 coins for the first level, 100 more for each after it; no top level.
    static int Price(int level) { return level * 100 + 100; }
    /// The saved level of an upgrade; 0 for a value outside the three.
    static int Level(::UpgradeType type);
    /// Raises the saved level of an upgrade by one (free: the caller charges).
    static void Raise(::UpgradeType type);

    /// Price tag when the coins cover Cost, the video badge otherwise.
    void ShowItem();
    /// Writes the level and price of this button's upgrade, then ShowItem().
    void Refresh();
    /// The coin chime and a short swell of the button, on real time since the menu stands the
    /// game still.
    void PlayBoughtEffect();
    bool CanShowAd() const { return _canShowAd; }

    void Awake() override;
    void OnDestroy() override;
    void OnClientEventHandler(ClientEventType type, std::span<const std::any> param) override;

    static void Reflect(engine::scene::TypeBuilder<UpgradeButton>& type);

private:
    engine::routine::Routine Swell();

    bool _canShowAd = false;
    bool _listening = false;
};
