#pragma once

#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/ResultUpgradePanel.h"

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui

/// The win screen's panel: coins for the win on entry, three times as many for a rewarded video,
/// the upgrade offers, and the chest for the next menu after every fourth level from the fifth.
class WinUpgradeScreen : public ResultUpgradePanel {
public:
    /// Coins every win pays on entry.
    static constexpr int WinCoins = 50;

    engine::scene::Ref<engine::ui::Button> BtnReward3;
    /// "X" and the coins won.
    engine::scene::Ref<engine::ui::Text> TxtCoin;

    /// The level counter has already moved on for this win, so `currentLevel` counts the levels
    /// completed: 5, 9, 13 … earn a chest.
    static bool EarnsChest(int currentLevel) { return currentLevel >= 4 && (currentLevel - 1) % 4 == 0; }

    /// Triple-reward button: a rewarded video that, answered "1", adds twice the win's coins more.
    void RewardTriple();

    void Awake() override;
    void OnEnable() override;
    static void Reflect(engine::scene::TypeBuilder<WinUpgradeScreen>& type);

private:
    void ShowCoins(int coins);
};
