#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// Holder of the game's effect channels; exactly one lives while the game runs, kept across scene
/// loads (Game makes it from StaticData.AudioPlayerPrefab when a level has none). Its channels
/// are wired to audio sources once the audio engine is in.
class AudioPlayer : public engine::scene::Component {
public:
    static void Reflect(engine::scene::TypeBuilder<AudioPlayer>&) {}
};
