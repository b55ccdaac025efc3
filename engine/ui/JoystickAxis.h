#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::ui {

/// Which axes of an on-screen Joystick follow the finger.
enum class JoystickAxis { Both, Horizontal, Vertical };

} // namespace engine::ui

template <> struct engine::scene::EnumNames<engine::ui::JoystickAxis> {
    using T = engine::ui::JoystickAxis;
    static constexpr std::pair<T, std::string_view> Values[] = {
        {T::Both, "Both"}, {T::Horizontal, "Horizontal"}, {T::Vertical, "Vertical"}};
};
