/*
 * Moves the mass bar's fill one step per run towards the held mass divided by the limit.
 */
#include "game/gravitygun/UIMassMaxSliderSystem.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/core/StaticData.h"
#include "game/gravitygun/GunUpgrades.h"
#include "game/ui/GameScreen.h"
#include "game/ui/UI.h"

#include <glm/common.hpp>

void UIMassMaxSliderSystem::Run() {
    const GameScreen* screen = UI ? UI->GameScreen.Get() : nullptr;
    engine::ui::Image* bar = screen ? screen->MassSlider.Get() : nullptr;
    if (!bar) {
        return;
    }
    // The clamp stops a long frame from overshooting: a speed of 5 closes half the gap in 0.1 s,
    // while 0.5 s gives 2.5, cut to 1, and lands on the target.
    const float ease = glm::clamp(Static->UISliderSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    for (engine::ecs::Entity e : _filter) {
        const float mass = _filter.Get<PlayerComponent>(e).CurentMass;
        // An empty gun reads no upgrade level (a preferences store query) to know its bar is empty.
        const float limit = mass == 0.0f ? 0.0f : GunUpgrades::MassLimit(*Static);
        // A zero limit would otherwise divide by zero.
        const float fraction = limit <= 0.0f ? 0.0f : mass / limit;
        bar->FillAmount = glm::mix(bar->FillAmount, fraction, ease);
    }
}
