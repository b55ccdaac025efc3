#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

/// The background music of a level. Each level carries its own; the static instance is the last
/// one created. The track is muted rather than stopped when music is off, so switching it on
/// restarts it from the beginning. Until the audio engine plays tracks, Playing and Muted record
/// what the track is told.
class MusicManager : public engine::scene::Component {
public:
    bool Playing = false;
    bool Muted = false;

    static MusicManager* Instance() { return _instance.Get(); }

    static bool CanPlayMusic();
    /// Writes the music switch (0 or 100) and flushes the store.
    static void SetMusic(int value);
    void PlayMusic();
    void MuteMusic();

    void Awake() override;
    static void Reflect(engine::scene::TypeBuilder<MusicManager>& type);

private:
    static inline engine::scene::Ref<MusicManager> _instance;
};
