#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// The size of a bomb: a MiniBomb blasts half the radius and never hurts the player.
enum class BombType : int32_t { Bomb = 0, MiniBomb = 1 };

template <> struct engine::scene::EnumNames<BombType> {
    static constexpr std::pair<BombType, std::string_view> Values[] = {{BombType::Bomb, "Bomb"},
                                                                       {BombType::MiniBomb, "MiniBomb"}};
};
