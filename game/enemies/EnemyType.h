#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// Melee enemies and bosses strike with their attack clip; rangers shoot.
enum class EnemyType : int32_t { Melee = 0, Ranger = 1, Boss = 2 };

template <> struct engine::scene::EnumNames<EnemyType> {
    static constexpr std::pair<EnemyType, std::string_view> Values[] = {
        {EnemyType::Melee, "Melee"}, {EnemyType::Ranger, "Ranger"}, {EnemyType::Boss, "Boss"}};
};
