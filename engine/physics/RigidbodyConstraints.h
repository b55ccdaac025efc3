/*
 * Bit flags for locking a body's movement axis by axis, with operators to combine and test them
 * and a table pairing each named value with its text. The enum is scoped, so the operators cast to
 * uint32_t and back; a result may be a combination that has no enumerator of its own.
 */
#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>

namespace engine::physics {

/// Axes a Rigidbody may not move along or turn about, as bit flags; the axes are world axes.
/// Scene files give a number (any combination) or one of the names below.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    // Bit 0 belongs to no flag. Positions take bits 1 to 3 (2 + 4 + 8 = 14) and rotations bits 4
    // to 6 (16 + 32 + 64 = 112), so FreezeAll is 126. Scene files may hold these numbers, so
    // moving a bit changes what existing scenes mean.
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// One shared bit is enough: FreezePositionX against FreezePosition is 2 & 14 = 2, so true. Asking
// for None gives false for every set.
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

} // namespace engine::physics

template <> struct engine::scene::EnumNames<engine::physics::RigidbodyConstraints> {
    using C = engine::physics::RigidbodyConstraints;
    static constexpr std::pair<C, std::string_view> Values[] = {
        {C::None, "None"},
        {C::FreezePositionX, "FreezePositionX"},
        {C::FreezePositionY, "FreezePositionY"},
        {C::FreezePositionZ, "FreezePositionZ"},
        {C::FreezeRotationX, "FreezeRotationX"},
        {C::FreezeRotationY, "FreezeRotationY"},
        {C::FreezeRotationZ, "FreezeRotationZ"},
        {C::FreezePosition, "FreezePosition"},
        {C::FreezeRotation, "FreezeRotation"},
        {C::FreezeAll, "FreezeAll"},
    };
};
