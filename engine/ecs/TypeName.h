#pragma once

#include "engine/core/TypeName.h"

#include <string_view>

namespace engine::ecs {

/// The unqualified name of T, fixed at compile time ("PlayerComponent" for game::PlayerComponent);
/// the engine-wide engine::TypeNameOf, under the name the ECS uses.
template <class T> constexpr std::string_view TypeName() {
    return TypeNameOf<T>();
}

} // namespace engine::ecs
