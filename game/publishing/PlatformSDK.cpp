#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/NoSDKInterface.h"

std::unique_ptr<KilnSDKInterface> KilnSDKInterface::MakePlatformBridge() {
    return std::make_unique<NoSDKInterface>();
}
