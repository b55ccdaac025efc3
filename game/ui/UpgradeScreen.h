#pragma once

#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/UIScreen.h"

#include <vector>

class UpgradeButton;

/// The menu's upgrade panel: three buttons that sell a level for coins, or for a rewarded video
/// when the coins fall short.
class UpgradeScreen : public UIScreen {
public:
    /// Exactly three: the panel addresses buttons 0, 1 and 2.
    std::vector<engine::scene::Ref<UpgradeButton>> UpgradeButtons;

    /// Click of an upgrade button. With the coins: pay, raise the level, redraw. Without: offer a
    /// rewarded video that raises the level for free when it answers "1".
    void Upgrade(UpgradeButton* upgradeButton);
    /// Writes every button's level and price from the saved progress.
    void UpdateUpgradeButtons();
    /// Re-evaluates every button's price tag versus video badge.
    void ShowItems();

    void Awake() override;
    /// Each time the panel shows, its badges are made right.
    void OnEnable() override;

    static void Reflect(engine::scene::TypeBuilder<UpgradeScreen>& type);

private:
    /// The level, the events, the badges, the chime and the swell; the caller has charged.
    void Grant(UpgradeButton& upgradeButton);
};
