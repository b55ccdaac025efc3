#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/SelectedTargetComponent.h"
#include "game/core/components/ShootEvent.h"

/// Fires the held objects along the gun's axis when the finger lifts; drops them on a win or a loss.
class ShootSystem : public Injects {
public:
    ShootSystem() : Injects({.Static = true, .Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<SelectedTargetComponent, ShootEvent>> _fireFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<SelectedTargetComponent>> _dropFilter{this};
};
