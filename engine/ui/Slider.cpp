/*
 * Holds a number within a range, shows it through anchors and a fill amount, and turns pointer
 * positions back into that number. Presses and drags both run through SetFromPointer,
 * SetNormalizedValue and SetValue, which clamps, stores, redraws and then notifies. Until Awake
 * has run SetValue just stores, and Awake then clamps once without calling OnValueChanged.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

ENGINE_REFLECT(Slider);

void Slider::Reflect(scene::TypeBuilder<Slider>& type) {
    type.Field("MinValue", &Slider::MinValue)
        .Field("MaxValue", &Slider::MaxValue)
        .Field("WholeNumbers", &Slider::WholeNumbers)
        .Field("Direction", &Slider::Direction)
        .Field("FillRect", &Slider::FillRect)
        .Field("FillImage", &Slider::FillImage)
        .Field("HandleRect", &Slider::HandleRect)
        .Field("Interactable", &Slider::Interactable)
        .Property("Value", &Slider::GetValue, &Slider::SetValue)
        .Property("NormalizedValue", &Slider::NormalizedValue, &Slider::SetNormalizedValue);
}

// std::clamp needs its lower limit first, so swapped limits are put in order: MinValue 10 and
// MaxValue 0 clamp to 0..10. A NaN would pass the clamp and differ from itself in SetValue,
// reporting a change each time; it becomes MinValue, as does either infinity.
float Slider::Clamped(float value) const {
    if (!std::isfinite(value)) {
        value = MinValue;
    }
    const float low = std::min(MinValue, MaxValue);
    const float high = std::max(MinValue, MaxValue);
    value = std::clamp(value, low, high);
    return WholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    if (!_awake) {
        _value = value;
        return;
    }
    const float clamped = Clamped(value);
    // Compared after clamping, so setting 12 on a 0..10 slider already at 10 calls nobody. The
    // value and visuals are updated before the callback, which can therefore read the new state.
    const bool changed = clamped != _value;
    _value = clamped;
    UpdateVisuals();
    if (changed && OnValueChanged) {
        OnValueChanged(_value);
    }
}

float Slider::NormalizedValue() const {
    const float range = MaxValue - MinValue;
    if (range == 0.0f || !std::isfinite(range)) {
        return 0.0f;
    }
    // Swapped limits still work, as both differences turn negative: from 10 to 0, a value of 4
    // gives -6 / -10 = 0.6. The clamp covers limits changed after the value was stored.
    return std::clamp((_value - MinValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(MinValue +
             (MaxValue - MinValue) * std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f));
}

void Slider::Awake() {
    _awake = true;
    _value = Clamped(_value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool vertical =
        Direction == SliderDirection::BottomToTop || Direction == SliderDirection::TopToBottom;
    const bool reversed =
        Direction == SliderDirection::RightToLeft || Direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = FillRect.Get()) {
        // A reversed fill grows from the far end: at n = 0.3 it spans 0.7 to 1.
        fill->AnchorMin[axis] = reversed ? 1.0f - n : 0.0f;
        fill->AnchorMax[axis] = reversed ? 1.0f : n;
    }
    if (Image* image = FillImage.Get()) {
        image->FillAmount = n;
    }
    if (RectTransform* handle = HandleRect.Get()) {
        handle->AnchorMin[axis] = handle->AnchorMax[axis] = reversed ? 1.0f - n : n;
    }
}

void Slider::SetFromPointer(glm::vec2 screen) {
    if (!Interactable) {
        return;
    }
    const RectTransform* area = nullptr;
    // The fill's own rect changes with the value, so the pointer is measured against its parent,
    // which these anchors do not move.
    if (const RectTransform* fill = FillRect.Get(); fill && fill->GetTransform().GetParent()) {
        area = fill->GetTransform().GetParent()->GetObject().GetComponent<RectTransform>();
    }
    if (!area) {
        area = GetObject().GetComponent<RectTransform>();
    }
    glm::vec2 local;
    if (!area || !area->ScreenPointToLocalPoint(screen, local)) {
        return;
    }
    const auto space = area->ComputeSpace();
    const bool vertical =
        Direction == SliderDirection::BottomToTop || Direction == SliderDirection::TopToBottom;
    const bool reversed =
        Direction == SliderDirection::RightToLeft || Direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (space->RectSize[axis] == 0.0f) {
        return;
    }
    // With RectMin -100 and size 200, a local 50 gives 0.75, or 0.25 when reversed. A drag past
    // either end leaves 0..1 and is held at the limit by SetNormalizedValue.
    float fraction = (local[axis] - space->RectMin[axis]) / space->RectSize[axis];
    SetNormalizedValue(reversed ? 1.0f - fraction : fraction);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    SetFromPointer(event.Position);
}

void Slider::OnDrag(const PointerEvent& event) {
    SetFromPointer(event.Position);
}

} // namespace engine::ui
