#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/MoveToLiftComponent.h"
#include "game/core/components/PlayerComponent.h"
#include "game/core/components/ShootEvent.h"

/// Shows the gravity point's pulling effects while the gun pulls, and its shot effect on a shot,
/// with their sounds: the pull loop while pulling, the shot clip on each shot.
class MagnetFXSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<PlayerComponent>> _playerFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<FindTargetsEvent>> _findTargetsFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<MoveToLiftComponent>> _moveToLiftFilter{this};
    engine::ecs::Filter<engine::ecs::Inc<ShootEvent>> _shootFilter{this};
};
