#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>

/// Where the joystick's base sits: Fixed stays put, Floating jumps under the finger and goes back
/// on release, Dynamic jumps under the finger and is dragged along by it.
enum class JoystickType : int32_t { Fixed = 0, Floating = 1, Dynamic = 2 };

template <> struct engine::scene::EnumNames<JoystickType> {
    using T = JoystickType;
    static constexpr std::pair<T, std::string_view> Values[] = {
        {T::Fixed, "Fixed"}, {T::Floating, "Floating"}, {T::Dynamic, "Dynamic"}};
};
