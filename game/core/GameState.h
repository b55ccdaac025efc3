#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// The state of the loaded level. Only ChangeGameStateSystem changes it.
enum class GameState : int32_t { BeforePlay = 0, Play = 1, Win = 2, Lose = 3 };

template <>
struct engine::scene::EnumNames<GameState> {
    static constexpr std::pair<GameState, std::string_view> Values[] = {
        {GameState::BeforePlay, "BeforePlay"}, {GameState::Play, "Play"}, {GameState::Win, "Win"}, {GameState::Lose, "Lose"}};
};
