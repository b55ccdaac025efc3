#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// Not built yet: it has no channels and plays nothing until the effect sounds are built.
/// Holder of the game's effect channels; exactly one lives while the game runs, kept across scene
/// loads (Game makes it from StaticData.AudioPlayerPrefab when a level has none).
class AudioPlayer : public engine::scene::Component {
public:
    static void Reflect(engine::scene::TypeBuilder<AudioPlayer>&) {}
};
