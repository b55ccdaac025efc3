#include "game/publishing/Advertising.h"

#include "game/publishing/SDKManager.h"

Advertising* Advertising::Installed() {
    if (Advertising* standIn = Slot()) {
        return standIn;
    }
    return SDKManager::Instance();
}
