#pragma once

#include <string_view>

namespace engine::platform {

/// The preset pulses the haptics facade can play. None plays nothing.
enum class HapticsType {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,
};

/// Every preset, None last; for tables and tests.
inline constexpr HapticsType AllHapticsTypes[] = {
    HapticsType::Selection,   HapticsType::Success,      HapticsType::Warning,     HapticsType::Failure,
    HapticsType::LightImpact, HapticsType::MediumImpact, HapticsType::HeavyImpact, HapticsType::RigidImpact,
    HapticsType::SoftImpact,  HapticsType::None,
};

/// The preset's name as written here ("HeavyImpact"); "None" for anything unknown.
std::string_view HapticsTypeName(HapticsType type);

} // namespace engine::platform
