/*
 * Names the nine places a label's lines can take in a rect and pairs each with its text form.
 */
#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::ui {

/// Where a label's lines sit in its rect: vertical band first, then horizontal.
enum class TextAlignment {
    // The order carries meaning: TextLayout::Rebuild divides the value by 3 for the band and takes
    // the remainder for the column. MiddleRight is 5, giving band 1 and column 2.
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

} // namespace engine::ui

template <> struct engine::scene::EnumNames<engine::ui::TextAlignment> {
    using A = engine::ui::TextAlignment;
    static constexpr std::pair<A, std::string_view> Values[] = {
        {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"},
    };
};
