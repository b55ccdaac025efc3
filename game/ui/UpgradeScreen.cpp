/*
 * Sells upgrade levels by two paths that meet in Grant. A press with enough coins is charged at
 * once; a press without them installs a reward handler and asks for a video, and Grant runs only
 * when that answers "1". Grant saves the new level, then raises the events from which the rest of
 * the game redraws.
 */
#include "game/ui/UpgradeScreen.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/core/Events.h"
#include "game/core/Service.h"
#include "game/core/components/MoneyUpdateEvent.h"
#include "game/core/components/UpdateUpgradeButtonsEvent.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"
#include "game/ui/Progress.h"
#include "game/ui/UpgradeButton.h"

#include <string>

ENGINE_REFLECT(UpgradeScreen);

void UpgradeScreen::Reflect(engine::scene::TypeBuilder<UpgradeScreen>& type) {
    type.Field("UpgradeButtons", &UpgradeScreen::UpgradeButtons)
        .Method("UpdateUpgradeButtons", &UpgradeScreen::UpdateUpgradeButtons)
        .Method("ShowItems", &UpgradeScreen::ShowItems);
}

void UpgradeScreen::Awake() {
    for (const engine::scene::Ref<UpgradeButton>& ref : UpgradeButtons) {
        UpgradeButton* upgradeButton = ref.Get();
        if (upgradeButton && upgradeButton->Button) {
            // The listener keeps a Ref and resolves it at the press, so a button that is gone by
            // then makes the press do nothing.
            upgradeButton->Button->AddListener([this, handle = ref] {
                if (UpgradeButton* pressed = handle.Get()) {
                    Upgrade(pressed);
                }
            });
        }
    }
}

void UpgradeScreen::OnEnable() {
    UIScreen::OnEnable();
    ShowItems();
}

void UpgradeScreen::ShowItems() {
    for (const engine::scene::Ref<UpgradeButton>& ref : UpgradeButtons) {
        if (UpgradeButton* upgradeButton = ref.Get()) {
            upgradeButton->ShowItem();
        }
    }
}

void UpgradeScreen::UpdateUpgradeButtons() {
    for (const engine::scene::Ref<UpgradeButton>& ref : UpgradeButtons) {
        if (UpgradeButton* upgradeButton = ref.Get()) {
            upgradeButton->Refresh();
        }
    }
}

void UpgradeScreen::Upgrade(UpgradeButton* upgradeButton) {
    if (!upgradeButton) {
        return;
    }
    if (Progress::Money() < upgradeButton->Cost) {
        engine::Log::Write("金币不足！");
        // The handler outlives this call; the button may not outlive the video.
        engine::scene::Ref<UpgradeButton> pressed(upgradeButton);
        engine::scene::Ref<UpgradeScreen> self(this);
        // Installed before ShowReward, so an answer that comes during that call already finds it.
        // Assigning replaces the handler of an earlier offer.
        KilnSDKInterface::Instance().OnRewardVideo = [pressed, self](const std::string& code) {
            if (code != "1") {
                return;
            }
            if (UpgradeScreen* screen = self.Get(); screen && pressed) {
                screen->Grant(*pressed.Get());
            }
        };
        if (SDKManager* sdk = SDKManager::Instance()) {
            sdk->ShowReward();
        }
        return;
    }
    // Charged before Grant, whose ShowItems compares the remaining coins with the price.
    Progress::Money(Progress::Money() - upgradeButton->Cost);
    Grant(*upgradeButton);
}

void UpgradeScreen::Grant(UpgradeButton& upgradeButton) {
    UpgradeButton::Raise(upgradeButton.UpgradeType);
    // A purchase is kept even if the app dies before the next save.
    engine::prefs::Prefs::Flush();
    RaiseEvent<MoneyUpdateEvent>();
    RaiseEvent<UpdateUpgradeButtonsEvent>();
    // Cost is still the old price here. With 250 coins and a first level at 100, 150 remain and
    // the tag stays; the Refresh that follows the event makes the price 200 and brings up the
    // badge.
    ShowItems();
    upgradeButton.PlayBoughtEffect();
}
