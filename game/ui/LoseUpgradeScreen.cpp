/*
 * Resets the offers on each showing, asks for ads, then refreshes the badge; ShowBigNative needs
 * an SDKManager, while ShowInters works with whatever Advertising is installed.
 */
#include "game/ui/LoseUpgradeScreen.h"

#include "game/publishing/Advertising.h"
#include "game/publishing/SDKManager.h"

ENGINE_REFLECT(LoseUpgradeScreen);

void LoseUpgradeScreen::Reflect(engine::scene::TypeBuilder<LoseUpgradeScreen>& type) {
    type.Base<ResultUpgradePanel>();
}

void LoseUpgradeScreen::OnEnable() {
    ResetOffers();
    Advertising* ads = Advertising::Installed();
    if (auto* sdk = dynamic_cast<SDKManager*>(ads)) {
        sdk->ShowBigNative();
    }
    if (ads) {
        ads->ShowInters();
    }
    RefreshBadge();
}
