#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/OpenChestEvent.h"
#include "game/core/components/TimeComponent.h"

/// Not built yet: only its filter exists until chests are built.
/// Throws an opened chest's coins out one at a time.
class OpenChestSystem : public Injects {
private:
    engine::ecs::Filter<engine::ecs::Inc<OpenChestEvent, TimeComponent>> _filter{this};
};
