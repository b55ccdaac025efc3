#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BossDamageEvent.h"

namespace engine::ui {
class Slider;
}

/// Keeps the boss health bar of the game screen at the bosses' total health.
/// Init: in a boss level shows the bar full at their total and closes the locked door; reports a
/// boss whose health could never come to exactly zero. Elsewhere hides the bar.
/// Run: in a frame with a boss hit, the bar shows what the bosses have left.
class BossUISystem : public Injects {
public:
    void Init() override;
    void Run() override;

private:
    engine::ui::Slider* Bar() const;

    engine::ecs::Filter<engine::ecs::Inc<BossDamageEvent>> _filter{this};
};
