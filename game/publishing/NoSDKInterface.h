#pragma once

#include "game/publishing/KilnSDKInterface.h"

/// The bridge where no native SDK is reachable: every request is logged as undelivered and every
/// readiness flag answers false, so the game runs without advertisements.
class NoSDKInterface : public KilnSDKInterface {
public:
    bool IsNetworkReachable() override { return false; }

protected:
    void SendMessageToAndroid(int type, const std::string& msg) override;
    bool AskFlag(const char* method) override;
};
