#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/OpenDoorEvent.h"

/// Not built yet: only its filter exists until doors and chests are built.
/// Plays the opening effect of doors and chests.
class OpenDoorSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<OpenDoorEvent>> _filter{this};
};
