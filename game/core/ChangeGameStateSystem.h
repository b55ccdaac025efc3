#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/ChangeGameStateEvent.h"

/// The only writer of the game state: applies every request in filter order (the last one wins)
/// and destroys the request's entity. A state outside the enumeration throws std::out_of_range
/// (logged by the pipeline) after destroying that request; the requests after it are applied in
/// the next run.
class ChangeGameStateSystem : public Injects {
public:
    ChangeGameStateSystem() : Injects({.Runtime = true}) {}
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<ChangeGameStateEvent>> _filter{this};
};
