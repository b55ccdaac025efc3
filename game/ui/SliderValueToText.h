#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::ui {
class Slider;
class Text;
} // namespace engine::ui

/// Writes a slider's value into a label, to two decimals without trailing zeros.
class SliderValueToText : public engine::scene::Component {
public:
    engine::scene::Ref<engine::ui::Text> Text;

    /// 0.5 for a half, 0.33 for a third, 2 for 2.0.
    static std::string Format(float value);
    void SetText(const engine::ui::Slider& slider);

    static void Reflect(engine::scene::TypeBuilder<SliderValueToText>& type);
};
