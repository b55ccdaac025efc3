/*
 * Picks the bridge class at compile time, so a build includes only the header of its own platform.
 */
#include "game/publishing/KilnSDKInterface.h"

#ifdef __ANDROID__
#include "game/publishing/SDKInterfaceAndroid.h"
#else
#include "game/publishing/SDKInterfaceDesktop.h"
#endif

std::unique_ptr<KilnSDKInterface> KilnSDKInterface::MakePlatformBridge() {
#ifdef __ANDROID__
    return SDKInterfaceAndroid::FromPlayer();
#else
    return std::make_unique<SDKInterfaceDesktop>();
#endif
}
