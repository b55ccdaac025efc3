#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::ui {

/// The shape a filled Image grows in. FillOrigin picks where it starts: Horizontal 0 left, 1 right;
/// Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right, 2 top, 3 left (the edge's centre).
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };

} // namespace engine::ui

template <> struct engine::scene::EnumNames<engine::ui::ImageFillMethod> {
    using T = engine::ui::ImageFillMethod;
    static constexpr std::pair<T, std::string_view> Values[] = {
        {T::Horizontal, "Horizontal"}, {T::Vertical, "Vertical"}, {T::Radial360, "Radial360"}};
};
