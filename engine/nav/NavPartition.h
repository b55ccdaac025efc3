#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::nav {

/// How the walkable area is cut into regions before polygons are made. Watershed gives the
/// nicest polygons; Monotone is about a third faster to build but makes long thin polygons.
enum class NavPartition { Watershed, Monotone };

} // namespace engine::nav

template <> struct engine::scene::EnumNames<engine::nav::NavPartition> {
    using T = engine::nav::NavPartition;
    static constexpr std::pair<T, std::string_view> Values[] = {{T::Watershed, "Watershed"},
                                                                {T::Monotone, "Monotone"}};
};
