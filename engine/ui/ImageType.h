#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::ui {

/// How an Image covers its rect: the whole sprite stretched, nine-slice (corners keep their size,
/// edges and centre stretch), or only the part that FillAmount says.
enum class ImageType { Simple, Sliced, Filled };

} // namespace engine::ui

template <> struct engine::scene::EnumNames<engine::ui::ImageType> {
    using T = engine::ui::ImageType;
    static constexpr std::pair<T, std::string_view> Values[] = {
        {T::Simple, "Simple"}, {T::Sliced, "Sliced"}, {T::Filled, "Filled"}};
};
