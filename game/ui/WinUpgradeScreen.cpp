/*
 * Pays the win's coins when the panel is enabled, and again twice as many if a rewarded video is
 * watched through. OnEnable resets the offers and the triple button first, then pays, shows
 * advertisements, and settles the chest before the badge is redrawn. The coins go through
 * StageTool, so the text on the panel is display only.
 */
#include "game/ui/WinUpgradeScreen.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/publishing/Advertising.h"
#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKManager.h"
#include "game/ui/Progress.h"
#include "game/ui/StageTool.h"

#include <string>

ENGINE_REFLECT(WinUpgradeScreen);

void WinUpgradeScreen::Reflect(engine::scene::TypeBuilder<WinUpgradeScreen>& type) {
    type.Base<ResultUpgradePanel>()
        .Field("BtnReward3", &WinUpgradeScreen::BtnReward3)
        .Field("TxtCoin", &WinUpgradeScreen::TxtCoin)
        .Method("RewardTriple", &WinUpgradeScreen::RewardTriple);
}

void WinUpgradeScreen::Awake() {
    ResultUpgradePanel::Awake();
    if (engine::ui::Button* triple = BtnReward3.Get()) {
        triple->AddListener([this] { RewardTriple(); });
    }
}

void WinUpgradeScreen::ShowCoins(int coins) {
    if (TxtCoin) {
        TxtCoin->SetText("X" + std::to_string(coins));
    }
}

void WinUpgradeScreen::OnEnable() {
    ResetOffers();
    if (BtnReward3) {
        // Brought back on each showing, because a triple reward paid earlier has hidden it.
        BtnReward3->GetObject().SetActive(true);
    }
    ShowCoins(WinCoins);
    StageTool::AddCoin(WinCoins);
    auto* sdk = dynamic_cast<SDKManager*>(Advertising::Installed());
    if (sdk) {
        sdk->ShowBigNative();
        sdk->ShowInters2();
    }
    const int level = Progress::CurrentLevel();
    engine::Log::Write("当前关卡：" + std::to_string(level));
    // Only ever sets the flag; a level that earns nothing leaves a chest already waiting. Level 9
    // gives (9 - 1) % 4 = 0 and earns one, level 8 gives 3 and does not.
    if (EarnsChest(level)) {
        StageTool::CanShowChestReward = true;
    }
    RefreshBadge();
}

void WinUpgradeScreen::RewardTriple() {
    engine::scene::Ref<WinUpgradeScreen> self(this);
    KilnSDKInterface::Instance().OnRewardVideo = [self](const std::string& code) {
        if (code != "1") {
            return;
        }
        // The win's coins are already paid; the video adds the rest of three times as many.
        StageTool::AddCoin(2 * WinCoins);
        // The coins above are paid even when the panel is gone by the time the video ends. Only
        // the button, the text (50 becomes "X150") and the chime need it.
        if (WinUpgradeScreen* panel = self.Get()) {
            if (panel->BtnReward3) {
                panel->BtnReward3->GetObject().SetActive(false);
            }
            panel->ShowCoins(3 * WinCoins);
            PlayChime();
        }
    };
    if (auto* sdk = dynamic_cast<SDKManager*>(Advertising::Installed())) {
        sdk->ShowReward();
    }
}
