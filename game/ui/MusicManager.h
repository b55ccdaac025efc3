#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

namespace engine::audio {
class AudioSource;
}

/// The background music of a level. Each level carries its own; the static instance is the last
/// one created. The track is muted rather than stopped when music is off, so switching it on
/// restarts it from the beginning.
class MusicManager : public engine::scene::Component {
public:
    /// The source that plays the track (its clip and looping are set in the scene file).
    engine::scene::Ref<engine::audio::AudioSource> Audio;

    static MusicManager* Instance() { return _instance.Get(); }

    /// The music switch ("Music", default on) is on.
    static bool CanPlayMusic();
    /// Writes the music switch (0 or 100) and flushes the store.
    static void SetMusic(int value);
    /// Unmutes and restarts the track when music is on; otherwise mutes it.
    void PlayMusic();
    /// Mutes the track; it keeps playing silently.
    void MuteMusic();

    void Awake() override;
    static void Reflect(engine::scene::TypeBuilder<MusicManager>& type);

private:
    static inline engine::scene::Ref<MusicManager> _instance;
};
