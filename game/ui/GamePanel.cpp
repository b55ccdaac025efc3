#include "game/ui/GamePanel.h"

#include "game/publishing/Advertising.h"
#include "game/publishing/SDKManager.h"

ENGINE_REFLECT(GamePanel);

void GamePanel::Reflect(engine::scene::TypeBuilder<GamePanel>&) {}

void GamePanel::OnEnable() {
    // The channel the running manager plays, which is the build's own outside tests and tools.
    const SDKManager* sdk = SDKManager::Instance();
    if (!sdk || sdk->GetChannel() != SDKManager::Channel::DouYin) {
        return;
    }
    if (Advertising* ads = Advertising::Installed()) {
        ads->ShowBanner("0");
    }
}
