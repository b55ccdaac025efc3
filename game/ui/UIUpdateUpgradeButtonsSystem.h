#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/UpdateUpgradeButtonsEvent.h"

/// Recomputes the levels and prices shown on the upgrade buttons.
/// Init: once, so the panel is right when the level starts.
class UIUpdateUpgradeButtonsSystem : public Injects {
public:
    void Init() override;
    void Run() override;

private:
    void UpdateUpgradeButtons();

    engine::ecs::Filter<engine::ecs::Inc<UpdateUpgradeButtonsEvent>> _filter{this};
};
