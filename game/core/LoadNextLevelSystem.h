#pragma once

#include "engine/ecs/Filter.h"
#include "game/core/Injects.h"
#include "game/core/components/LoadNextLevelEvent.h"

/// Loads the level the saved progress points at; WinSystem has already advanced it, so this is
/// the level after the one just won.
class LoadNextLevelSystem : public Injects {
public:
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<LoadNextLevelEvent>> _filter{this};
};
