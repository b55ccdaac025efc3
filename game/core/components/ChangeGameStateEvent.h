#pragma once

#include "engine/scene/RecordCodec.h"
#include "game/core/GameState.h"

/// A request to set the game state. Not one-frame: ChangeGameStateSystem applies it and destroys
/// its entity, so one raised after that system runs is applied in the next run.
struct ChangeGameStateEvent {
    GameState State;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"State", &ChangeGameStateEvent::State}};
    }
};
