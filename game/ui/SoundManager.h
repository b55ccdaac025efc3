#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::audio {
class AudioSource;
}

/// Three spare audio channels kept across scene loads. The first one made is the instance; a later
/// one survives too but stays a plain holder.
class SoundManager : public engine::scene::Component {
public:
    engine::scene::Ref<engine::audio::AudioSource> ChannelOne;
    engine::scene::Ref<engine::audio::AudioSource> ChannelTwo;
    engine::scene::Ref<engine::audio::AudioSource> ChannelThree;

    static SoundManager* Instance() { return _instance.Get(); }

    void Awake() override;
    static void Reflect(engine::scene::TypeBuilder<SoundManager>& type);

private:
    static inline engine::scene::Ref<SoundManager> _instance;
};
