/*
 * Keeps a level's music track in step with the stored music switch. PlayMusic consults the switch
 * on each call, while SetMusic only writes the store and leaves the source alone, so a caller
 * follows it with PlayMusic or MuteMusic.
 */
#include "game/ui/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "game/ui/PrefsKeys.h"

using engine::prefs::Prefs;

ENGINE_REFLECT(MusicManager);

void MusicManager::Reflect(engine::scene::TypeBuilder<MusicManager>& type) {
    type.Field("Audio", &MusicManager::Audio)
        .Method("PlayMusic", &MusicManager::PlayMusic)
        .Method("MuteMusic", &MusicManager::MuteMusic);
}

void MusicManager::Awake() { _instance = this; }

bool MusicManager::CanPlayMusic() { return Prefs::GetInt(PrefsKeys::Music, PrefsKeys::SettingOn) == PrefsKeys::SettingOn; }

void MusicManager::SetMusic(int value) {
    Prefs::SetInt(PrefsKeys::Music, value);
    Prefs::Flush();
}

void MusicManager::PlayMusic() {
    if (!CanPlayMusic()) {
        MuteMusic();
        return;
    }
    if (engine::audio::AudioSource* audio = Audio.Get()) {
        // Cleared before Play because MuteMusic leaves the flag set and the track would restart in
        // silence.
        audio->Mute = false;
        audio->Play();
    }
}

void MusicManager::MuteMusic() {
    if (engine::audio::AudioSource* audio = Audio.Get()) {
        audio->Mute = true;
    }
}
