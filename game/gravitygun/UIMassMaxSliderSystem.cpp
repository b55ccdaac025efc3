#include "game/gravitygun/UIMassMaxSliderSystem.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/core/StaticData.h"
#include "game/gravitygun/GunUpgrades.h"
#include "game/ui/GameScreen.h"
#include "game/ui/UI.h"

#include <glm/common.hpp>

namespace {

// The root UI learns its screen references with the screens' work; until UI carries GameScreen
// there is no bar to fill.
template <class Root>
engine::ui::Image* MassSliderOf(Root* ui) {
    if constexpr (requires { ui->GameScreen.Get(); }) {
        const ::GameScreen* screen = ui ? ui->GameScreen.Get() : nullptr;
        return screen ? screen->MassSlider.Get() : nullptr;
    } else {
        return nullptr;
    }
}

} // namespace

void UIMassMaxSliderSystem::Run() {
    if (!Static) {
        return;
    }
    engine::ui::Image* bar = MassSliderOf(UI);
    if (!bar) {
        return;
    }
    const float limit = GunUpgrades::MassLimit(*Static);
    const float ease = glm::clamp(Static->UISliderSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    for (engine::ecs::Entity e : _filter) {
        const float mass = _filter.Get<PlayerComponent>(e).CurentMass;
        const float fraction = mass == 0.0f || limit <= 0.0f ? 0.0f : mass / limit;
        bar->FillAmount = glm::mix(bar->FillAmount, fraction, ease);
    }
}
