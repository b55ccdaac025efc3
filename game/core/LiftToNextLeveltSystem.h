#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/WinFlag.h"

/// Wins the level in the first run after the player touches a win zone, once: the WinFlag it adds
/// keeps the player out of the filter. A player closer than RideDistance to the lift's point is
/// stood on the platform (parented to the point, facing forward) and the lift's "end" plays; a
/// player farther away wins all the same, stays where it is and keeps its MoveToLiftComponent.
class LiftToNextLeveltSystem : public Injects {
public:
    /// Metres from the lift's point within which the player rides the lift away.
    static constexpr float RideDistance = 1.0f;

    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent, MoveToLiftComponent>, engine::ecs::Exc<WinFlag>>
        _filter{this};
};
