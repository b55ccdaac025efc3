/*
 * Holds the bridge in a function-local static, built lazily; SetInstance destroys the bridge it
 * replaces, so no reference from an earlier Instance() may be used afterwards.
 */
#include "game/publishing/KilnSDKInterface.h"

namespace {

std::unique_ptr<KilnSDKInterface>& Bridge() {
    static std::unique_ptr<KilnSDKInterface> bridge;
    return bridge;
}

} // namespace

KilnSDKInterface& KilnSDKInterface::Instance() {
    std::unique_ptr<KilnSDKInterface>& bridge = Bridge();
    if (!bridge) {
        bridge = MakePlatformBridge();
    }
    return *bridge;
}

void KilnSDKInterface::SetInstance(std::unique_ptr<KilnSDKInterface> bridge) {
    Bridge() = std::move(bridge);
}
