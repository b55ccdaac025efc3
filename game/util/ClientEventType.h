#pragma once

#include <string_view>

/// Events that screens and the advertising layer send each other through EventManager. The values
/// are stable (0, 1, 2, ... in this order): saved data and tools may refer to them by number, so new
/// events go at the end.
enum class ClientEventType : int {
    OpenBigNative,
    OpenBanner,
    HidenBigNative,
    HiddenBanner,
    OpenEmailPanel,
    Skip,
    ShowHelperPanel,
    OpenUserAgreementPanel,
    ShowTip,
    OpenPrivacyPolicyPanel,
    ShowNotEnoughMoneyPanel,
    OpenSettingPanel,
    ShowSettingBtn,
    OpenRewardVideo,
    HidenSetingBtn,
    OpenInters,
    ReturnGame,
    SetTimer,
    PauseGame,
    StopShowBanner,
    RewardTimer,
    SelectVideo,
    SelectNoVideo,
    OpenSound,
    CloseSound,
    HiddenStarterPanckagePanel,
    HiddenClaimBtn,
    ShowStarterPackagePanel,
    GameStart,
    ShowSkinPanel,
    ChangeSprite,
    ReplayGame,
    ShowBtnGroup,
    RefeshProp,
    ShowChestScreen,
    RefeshBanner,
    ShowSettingScreen,
    ShowADSign,
};

/// Number of ClientEventType values.
inline constexpr int ClientEventTypeCount = 38;

/// The enumerator's name, e.g. "OpenBanner". A value outside the enum reads as "Unknown".
std::string_view ToString(ClientEventType type);
