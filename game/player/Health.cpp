/*
 * Exposes a character's health settings to reflection and, when the character has a bar, starts it
 * at full health.
 */
#include "game/player/Health.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Slider.h"

ENGINE_REFLECT(Health);

void Health::Reflect(engine::scene::TypeBuilder<Health>& type) {
    type.Field("HealthSlider", &Health::HealthSlider)
        .Field("HealthSliderAnimator", &Health::HealthSliderAnimator)
        .Field("HitFlashAnimator", &Health::HitFlashAnimator)
        .Field("MaxHealth", &Health::MaxHealth)
        .Field("CurrentHealth", &Health::CurrentHealth);
}

void Health::Awake() {
    // A character without a bar keeps the health its file gives it.
    if (engine::ui::Slider* slider = HealthSlider.Get()) {
        // The range is set before the value, so the full value is applied against the new maximum.
        // With MaxHealth 3 the bar starts at 3 of 3, whatever CurrentHealth held before.
        slider->MaxValue = MaxHealth;
        slider->SetValue(MaxHealth);
        CurrentHealth = MaxHealth;
    }
}
