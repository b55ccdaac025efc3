/*
 * Turns an event value into its name by using the value as an index into a table kept in enum
 * order.
 */
#include "game/util/ClientEventType.h"

#include <array>

namespace {

// The order is kept by hand: two swapped names still compile, and a missing one leaves an empty
// last entry.
constexpr std::array<std::string_view, ClientEventTypeCount> Names = {
    "OpenBigNative",
    "OpenBanner",
    "HidenBigNative",
    "HiddenBanner",
    "OpenEmailPanel",
    "Skip",
    "ShowHelperPanel",
    "OpenUserAgreementPanel",
    "ShowTip",
    "OpenPrivacyPolicyPanel",
    "ShowNotEnoughMoneyPanel",
    "OpenSettingPanel",
    "ShowSettingBtn",
    "OpenRewardVideo",
    "HidenSetingBtn",
    "OpenInters",
    "ReturnGame",
    "SetTimer",
    "PauseGame",
    "StopShowBanner",
    "RewardTimer",
    "SelectVideo",
    "SelectNoVideo",
    "OpenSound",
    "CloseSound",
    "HiddenStarterPanckagePanel",
    "HiddenClaimBtn",
    "ShowStarterPackagePanel",
    "GameStart",
    "ShowSkinPanel",
    "ChangeSprite",
    "ReplayGame",
    "ShowBtnGroup",
    "RefeshProp",
    "ShowChestScreen",
    "RefeshBanner",
    "ShowSettingScreen",
    "ShowADSign",
};

// Names the last enumerator, so an event added at the end must take the place of ShowADSign here.
static_assert(static_cast<int>(ClientEventType::ShowADSign) + 1 == ClientEventTypeCount,
              "ClientEventTypeCount and the name table must follow the enum");

} // namespace

std::string_view ToString(ClientEventType type) {
    const int index = static_cast<int>(type);
    // An integer cast to the enum can hold other values: 37 gives "ShowADSign", while 38 and -1
    // give "Unknown".
    if (index < 0 || index >= ClientEventTypeCount) {
        return "Unknown";
    }
    return Names[static_cast<size_t>(index)];
}
