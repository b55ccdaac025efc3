/*
 * Formats a slider's value as short text, rounding to two decimals first and trimming after: 2.50
 * becomes 2.5, while 100.00 loses its zeros only as far as the point and gives 100.
 */
#include "game/ui/SliderValueToText.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>

ENGINE_REFLECT(SliderValueToText);

void SliderValueToText::Reflect(engine::scene::TypeBuilder<SliderValueToText>& type) {
    type.Field("Text", &SliderValueToText::Text);
}

std::string SliderValueToText::Format(float value) {
    if (!std::isfinite(value)) {
        return "0";
    }
    // The largest float has 39 integer digits; with sign, point, two decimals and terminator that
    // makes 44 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    std::string text(buffer);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    // "-0.00" rounds to nothing: no sign on a zero.
    return text == "-0" ? "0" : text;
}

void SliderValueToText::SetText(const engine::ui::Slider& slider) {
    if (Text) {
        Text->SetText(Format(slider.GetValue()));
    }
}
