#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/OpenChestEvent.h"
#include "game/core/components/TimeComponent.h"

/// Throws an opened chest's coins out one at a time: at most one a frame per chest, TimeCooldown
/// apart, each pushed up and out with a small random sideways spread, CoinsToChest in all.
class OpenChestSystem : public Injects {
public:
    /// Half the sideways spread, as a share of PowerForce.
    static constexpr float Spread = 0.1f;
    /// Slack on the cooldown, far below a frame: game time is summed from rounded frame times, so
    /// "TimeCooldown later" would otherwise fall on the frame itself as often as after it.
    static constexpr double ClockSlack = 1e-4;

    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<OpenChestEvent, TimeComponent>> _filter{this};
};
