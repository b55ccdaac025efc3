#pragma once

#include "engine/ecs/World.h"
#include "game/core/Service.h"

/// Raises an event the way scene behaviours do: a new entity holding just the event, in the world
/// of the running level. Returns the event to fill in, or nullptr when no level is running (the
/// event is then dropped, as every unserviceable request is).
template <class Event>
Event* RaiseEvent() {
    engine::ecs::World* world = Service<engine::ecs::World>::Get();
    if (!world) {
        return nullptr;
    }
    return &world->Get<Event>(world->NewEntity());
}
