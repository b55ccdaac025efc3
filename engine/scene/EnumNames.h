#pragma once

#include <span>
#include <string_view>
#include <utility>

namespace engine::scene {

/// Specialise to let data files name an enum's values (numbers are always accepted):
///   template <> struct EnumNames<GameState> { static constexpr std::pair<GameState, std::string_view>
///   Values[] = {{GameState::Play, "Play"}, ...}; };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires { EnumNames<E>::Values; };

} // namespace engine::scene
