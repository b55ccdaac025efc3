/*
 * Names the four directions a slider can grow in and pairs each with its text form through
 * EnumNames.
 */
#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::ui {

/// Which way a Slider's value grows on screen.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

} // namespace engine::ui

template <> struct engine::scene::EnumNames<engine::ui::SliderDirection> {
    using T = engine::ui::SliderDirection;
    // This table is written separately from the enum, so a new direction needs a row here too.
    static constexpr std::pair<T, std::string_view> Values[] = {{T::LeftToRight, "LeftToRight"},
                                                                {T::RightToLeft, "RightToLeft"},
                                                                {T::BottomToTop, "BottomToTop"},
                                                                {T::TopToBottom, "TopToBottom"}};
};
