#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// The axes a spin is made about: the object's own or the world's.
enum class RotateSpace : int32_t { Self = 0, World = 1 };

template <>
struct engine::scene::EnumNames<RotateSpace> {
    static constexpr std::pair<RotateSpace, std::string_view> Values[] = {
        {RotateSpace::Self, "Self"},
        {RotateSpace::World, "World"},
    };
};
