/*
 * Names the easing curves a tween can follow and maps each one to the text used in scene files. A
 * new curve needs an enumerator, a row in the name table and a case in the switch of UseEase in
 * Tweens.cpp.
 */
#pragma once

#include "engine/scene/EnumNames.h"

namespace engine::tween {

/// The easing curves of a tween (Penner's set, as tweeny provides them).
enum class Ease {
    // The first enumerator, and the curve a tween has until SetEase changes it.
    Linear,
    // In starts slowly, Out ends slowly, InOut does both. Halfway through, QuadIn has covered 0.25
    // of the way and QuadOut 0.75.
    QuadIn,
    QuadOut,
    QuadInOut,
    // Cubic, Quart and Quint raise the power to 3, 4 and 5, so the slow end gets flatter: CubicIn
    // is at 0.125 halfway.
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    SineIn,
    SineOut,
    SineInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    // Back and Elastic overshoot the range between start and end, so a target must accept values
    // outside it.
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

} // namespace engine::tween

/// Lets components hold an Ease field that scene files name ("Ease": "QuadOut").
template <> struct engine::scene::EnumNames<engine::tween::Ease> {
    // These strings are what scene files store, so changing one breaks the files that use it,
    // while reordering the enumerators does not.
    static constexpr std::pair<engine::tween::Ease, std::string_view> Values[] = {
        {engine::tween::Ease::Linear, "Linear"},          {engine::tween::Ease::QuadIn, "QuadIn"},
        {engine::tween::Ease::QuadOut, "QuadOut"},        {engine::tween::Ease::QuadInOut, "QuadInOut"},
        {engine::tween::Ease::CubicIn, "CubicIn"},        {engine::tween::Ease::CubicOut, "CubicOut"},
        {engine::tween::Ease::CubicInOut, "CubicInOut"},  {engine::tween::Ease::QuartIn, "QuartIn"},
        {engine::tween::Ease::QuartOut, "QuartOut"},      {engine::tween::Ease::QuartInOut, "QuartInOut"},
        {engine::tween::Ease::QuintIn, "QuintIn"},        {engine::tween::Ease::QuintOut, "QuintOut"},
        {engine::tween::Ease::QuintInOut, "QuintInOut"},  {engine::tween::Ease::SineIn, "SineIn"},
        {engine::tween::Ease::SineOut, "SineOut"},        {engine::tween::Ease::SineInOut, "SineInOut"},
        {engine::tween::Ease::ExpoIn, "ExpoIn"},          {engine::tween::Ease::ExpoOut, "ExpoOut"},
        {engine::tween::Ease::ExpoInOut, "ExpoInOut"},    {engine::tween::Ease::CircIn, "CircIn"},
        {engine::tween::Ease::CircOut, "CircOut"},        {engine::tween::Ease::CircInOut, "CircInOut"},
        {engine::tween::Ease::BackIn, "BackIn"},          {engine::tween::Ease::BackOut, "BackOut"},
        {engine::tween::Ease::BackInOut, "BackInOut"},    {engine::tween::Ease::ElasticIn, "ElasticIn"},
        {engine::tween::Ease::ElasticOut, "ElasticOut"},  {engine::tween::Ease::ElasticInOut, "ElasticInOut"},
        {engine::tween::Ease::BounceIn, "BounceIn"},      {engine::tween::Ease::BounceOut, "BounceOut"},
        {engine::tween::Ease::BounceInOut, "BounceInOut"}};
};
