#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// What an upgrade button sells; each names one saved level of Progress.
enum class UpgradeType : int32_t { MassPower = 0, Health = 1, ShootPower = 2 };

template <> struct engine::scene::EnumNames<UpgradeType> {
    static constexpr std::pair<UpgradeType, std::string_view> Values[] = {
        {UpgradeType::MassPower, "MassPower"}, {UpgradeType::Health, "Health"}, {UpgradeType::ShootPower, "ShootPower"}};
};
