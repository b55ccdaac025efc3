/*
 * Brings each health bar in line with its character's points on every run, after adding the
 * upgrade bonus on a run that sees a StartGameEvent.
 */
#include "game/player/HealthSystem.h"

#include "engine/ui/Slider.h"
#include "game/player/Health.h"
#include "game/ui/Progress.h"

void HealthSystem::Run() {
    const bool starting = !_startGameFilter.empty();
    for (engine::ecs::Entity e : _healthFilter) {
        ::Health* health = _healthFilter.Get<HealthComponent>(e).Health.Get();
        if (!health) {
            continue;
        }
        engine::ui::Slider* slider = health->HealthSlider.Get();
        if (starting) {
            // The bonus is added to the current points: 3 points and level 2 give 5, and the bar's
            // maximum becomes 5 as well, so it reads full. MaxHealth is left unchanged.
            health->CurrentHealth += static_cast<float>(Progress::HealthLevel());
            if (slider) {
                slider->MaxValue = health->CurrentHealth;
            }
        }
        if (slider) {
            slider->SetValue(health->CurrentHealth);
        }
    }
}
