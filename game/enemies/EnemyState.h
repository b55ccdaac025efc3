#pragma once

#include "engine/scene/EnumNames.h"

#include <cstdint>
#include <string_view>
#include <utility>

/// Attack while the attack clip is between its StateAttack and StateIdle events.
enum class EnemyState : int32_t { Idle = 0, Attack = 1 };

template <> struct engine::scene::EnumNames<EnemyState> {
    static constexpr std::pair<EnemyState, std::string_view> Values[] = {{EnemyState::Idle, "Idle"},
                                                                        {EnemyState::Attack, "Attack"}};
};
