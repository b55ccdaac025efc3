#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class Slider;
}

/// A character's health points, the bar that shows them and the red flash of the screen's edge
/// when a hit lands.
class Health : public engine::scene::Component {
public:
    engine::scene::Ref<engine::ui::Slider> HealthSlider;
    engine::scene::Ref<engine::anim::Animator> HealthSliderAnimator; // bool "Trigger": bar shown after a hit
    engine::scene::Ref<engine::anim::Animator> HitFlashAnimator; // trigger "Hit": the screen edge flashes red
    float MaxHealth = 3.0f;
    float CurrentHealth = 0.0f;

    void Awake() override;

    static void Reflect(engine::scene::TypeBuilder<Health>& type);
};
