#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// Which phase of a contact an event reports. The game only ever raises Enter.
enum class TriggerEventType : int32_t { Enter = 0, Stay = 1, Exit = 2 };

template <> struct engine::scene::EnumNames<TriggerEventType> {
    static constexpr std::pair<TriggerEventType, std::string_view> Values[] = {
        {TriggerEventType::Enter, "Enter"},
        {TriggerEventType::Stay, "Stay"},
        {TriggerEventType::Exit, "Exit"}};
};
