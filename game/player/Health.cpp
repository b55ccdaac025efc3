#include "game/player/Health.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Slider.h"

ENGINE_REFLECT(Health);

void Health::Reflect(engine::scene::TypeBuilder<Health>& type) {
    type.Field("HealthSlider", &Health::HealthSlider)
        .Field("HealthSliderAnimator", &Health::HealthSliderAnimator)
        .Field("MaxHealth", &Health::MaxHealth)
        .Field("CurrentHealth", &Health::CurrentHealth);
}

void Health::Awake() {}
