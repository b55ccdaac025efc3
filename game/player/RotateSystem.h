#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/BoyComponent.h"
#include "game/core/components/DirectionComponent.h"
#include "game/core/components/RotateComponent.h"

/// Turns characters to face their direction; a zero direction keeps the last heading.
class RotateSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<BoyComponent, DirectionComponent, RotateComponent>> _filter{this};
};
