#pragma once

#include "engine/ecs/Entity.h"
#include "engine/scene/Ref.h"
#include "game/core/GameState.h"

class Player;
class AudioPlayer;

/// What the running level knows about itself; made afresh by Game at every scene start and never
/// saved.
struct RuntimeData {
    engine::ecs::Entity PlayerEntity;
    engine::scene::Ref<::Player> Player;
    ::GameState GameState = ::GameState::BeforePlay;
    engine::scene::Ref<::AudioPlayer> AudioPlayer;
};
