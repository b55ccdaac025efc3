#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::physics {

/// How Rigidbody::AddForce reads its vector.
enum class ForceMode {
    Force,          // newtons, acting for the coming fixed step (mass matters)
    Acceleration,   // m/s², acting for the coming fixed step (mass ignored)
    Impulse,        // newton-seconds, applied at once (mass matters)
    VelocityChange, // m/s, added at once (mass ignored)
};

} // namespace engine::physics

template <> struct engine::scene::EnumNames<engine::physics::ForceMode> {
    static constexpr std::pair<engine::physics::ForceMode, std::string_view> Values[] = {
        {engine::physics::ForceMode::Force, "Force"},
        {engine::physics::ForceMode::Acceleration, "Acceleration"},
        {engine::physics::ForceMode::Impulse, "Impulse"},
        {engine::physics::ForceMode::VelocityChange, "VelocityChange"},
    };
};
