/*
 * Records the first instance to wake and asks the scene manager to keep each instance's object
 * alive.
 */
#include "game/ui/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

ENGINE_REFLECT(SoundManager);

void SoundManager::Reflect(engine::scene::TypeBuilder<SoundManager>& type) {
    type.Field("ChannelOne", &SoundManager::ChannelOne)
        .Field("ChannelTwo", &SoundManager::ChannelTwo)
        .Field("ChannelThree", &SoundManager::ChannelThree);
}

void SoundManager::Awake() {
    if (!_instance) {
        _instance = this;
    }
    // Outside the test above, so a later holder is kept as well.
    GetObject().GetManager().KeepAlive(GetObject());
}
