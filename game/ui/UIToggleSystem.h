#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/FindTargetsEvent.h"

/// Shows the gun's on icon in frames in which it pulls, its off icon otherwise.
class UIToggleSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<FindTargetsEvent>> _filter{this};
};
