#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/SliderDirection.h"

#include <functional>

namespace engine::ui {

class Image;
class RectTransform;

/// A value between MinValue and MaxValue shown by a fill: FillRect's anchors along the slider's
/// axis span [0, normalised value] (give it a SizeDelta of 0 on that axis so it ends exactly
/// there), FillImage's FillAmount becomes the normalised value, and HandleRect's anchors on that
/// axis sit at it. When Interactable, pressing and dragging on the slider sets the value from the
/// pointer's place along FillRect's parent rect (or the slider's own rect without a FillRect).
class Slider : public scene::Component, public IPointerDownHandler, public IDragHandler {
public:
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    /// Rounds the value to whole numbers.
    bool WholeNumbers = false;
    SliderDirection Direction = SliderDirection::LeftToRight;
    scene::Ref<RectTransform> FillRect;
    scene::Ref<Image> FillImage;
    scene::Ref<RectTransform> HandleRect;
    bool Interactable = true;
    /// Called with the new value whenever SetValue changes it.
    std::function<void(float)> OnValueChanged;

    float GetValue() const { return _value; }
    /// Clamps to [MinValue, MaxValue] (rounded with WholeNumbers) and updates the fill. While a
    /// scene file is being read the value is kept as given and clamped on Awake, so the order of
    /// the fields in the file does not matter.
    void SetValue(float value);
    /// The value as a fraction of the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float fraction);

    /// Places the fill and handle for the current value; the UI module calls it every frame.
    void UpdateVisuals();

    void Awake() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    static void Reflect(scene::TypeBuilder<Slider>& type);

private:
    float Clamped(float value) const;
    void SetFromPointer(glm::vec2 screen);

    float _value = 0.0f;
    bool _awake = false;
};

} // namespace engine::ui
