#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/AnimatorComponent.h"
#include "game/core/components/DirectionComponent.h"

/// Drives the characters' run blend from the size of their direction.
class SpeedAnimationSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<AnimatorComponent, DirectionComponent>> _filter{this};
};
