#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::tween {

/// How a repeated tween starts its next pass: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

} // namespace engine::tween

template <> struct engine::scene::EnumNames<engine::tween::LoopType> {
    static constexpr std::pair<engine::tween::LoopType, std::string_view> Values[] = {
        {engine::tween::LoopType::Restart, "Restart"}, {engine::tween::LoopType::Yoyo, "Yoyo"}};
};
