/*
 * Puts a scene component in front of one mixer voice. Bind attaches the source to the current
 * engine's module on demand, and Awake, SetClip and StartVoice all go through it, so a clip path
 * may be set before an engine runs. Every mixer call goes through WithMixer, which holds off the
 * device thread. Release gives the voice back from the source's side, while DetachModule only
 * forgets it when the module goes first.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/EffectLog.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"

namespace engine::audio {

ENGINE_REFLECT(AudioSource);

void AudioSource::Reflect(scene::TypeBuilder<AudioSource>& type) {
    type.Property("Clip", &AudioSource::GetClip, &AudioSource::SetClip)
        .Field("Loop", &AudioSource::Loop)
        .Field("Volume", &AudioSource::Volume)
        .Field("Mute", &AudioSource::Mute)
        .Field("PlayOnAwake", &AudioSource::PlayOnAwake)
        .Field("Pitch", &AudioSource::Pitch)
        .Property("IsPlaying", &AudioSource::IsPlaying, &AudioSource::SetPlaying)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

AudioSource::~AudioSource() {
    Release();
}

// Safe to repeat: the module lookup and registration happen once, and a voice is made only when
// none is held. A path stored earlier by SetClip is loaded here, before the voice is created and
// given the clip.
bool AudioSource::Bind() {
    if (!_module) {
        Engine* engine = Engine::Current();
        _module = engine ? engine->GetModule<AudioModule>() : nullptr;
        if (!_module) {
            return false;
        }
        _module->Register(*this);
        if (!_clipPath.empty()) {
            _clip = _module->LoadClip(_clipPath);
        }
    }
    if (!_voice.IsValid()) {
        _voice = _module->WithMixer([this](Mixer& mixer) {
            const Mixer::VoiceId voice = mixer.CreateVoice();
            mixer.SetClip(voice, _clip);
            return voice;
        });
    }
    return true;
}

void AudioSource::Release() {
    if (!_module) {
        return;
    }
    if (_voice.IsValid()) {
        _module->WithMixer([this](Mixer& mixer) { mixer.ReleaseVoice(_voice); });
        _voice = {};
    }
    _module->Unregister(*this);
    // Clearing the module makes a second Release return early, as when the destructor follows
    // OnDestroy.
    _module = nullptr;
}

void AudioSource::DetachModule() {
    _module = nullptr;
    _voice = {};
    _clip = nullptr; // the module owned it
}

void AudioSource::SetClip(const std::string& path) {
    _clipPath = path;
    // Cleared before Bind so that, with no engine, Clip() does not go on returning the clip of the
    // previous path.
    _clip = nullptr;
    if (!Bind()) {
        return; // loaded when an engine binds this source
    }
    // On a first binding Bind has already loaded this path, and this call just finds it in the
    // module's map.
    _clip = path.empty() ? nullptr : _module->LoadClip(path);
    _module->WithMixer([this](Mixer& mixer) { mixer.SetClip(_voice, _clip); });
}

void AudioSource::StartVoice() {
    if (!Bind() || !_clip) {
        return;
    }
    // Configure must come before Play, because Play sets the starting gain from the voice's
    // settings. A new voice has volume 1, so a source at 0.6 would otherwise start too loud until
    // the next OnTween.
    const Mixer::VoiceSettings settings = Settings();
    _module->WithMixer([&](Mixer& mixer) {
        mixer.Configure(_voice, settings);
        mixer.Play(_voice);
    });
    EffectLog::Started(EffectKind::Sound, _clipPath, GetHandle().Packed());
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Write("AudioSource on '" + GetObject().Path() + "': cannot play while inactive");
        return;
    }
    StartVoice();
}

void AudioSource::Stop() {
    if (_module && _voice.IsValid()) {
        _module->WithMixer([this](Mixer& mixer) { mixer.Stop(_voice); });
    }
}

void AudioSource::Pause() {
    if (_module && _voice.IsValid()) {
        _module->WithMixer([this](Mixer& mixer) { mixer.Pause(_voice); });
    }
}

void AudioSource::UnPause() {
    // An inactive source is not resumed. OnDisable has also turned a paused voice into a stopped
    // one, so enabling the source again leaves nothing to resume.
    if (_module && _voice.IsValid() && IsActiveAndEnabled()) {
        _module->WithMixer([this](Mixer& mixer) { mixer.Resume(_voice); });
    }
}

bool AudioSource::IsPlaying() const {
    return _module && _voice.IsValid() &&
           _module->WithMixer([this](Mixer& mixer) { return mixer.IsPlaying(_voice); });
}

bool AudioSource::IsPaused() const {
    return _module && _voice.IsValid() &&
           _module->WithMixer([this](Mixer& mixer) { return mixer.IsPaused(_voice); });
}

float AudioSource::GetTime() const {
    if (!_module || !_voice.IsValid() || !_clip) {
        return 0.0f;
    }
    const double frames = _module->WithMixer([this](Mixer& mixer) { return mixer.Position(_voice); });
    // The position counts the clip's own frames, so this is time within the clip whatever the
    // pitch: frame 22050 of a 44100 Hz clip gives 0.5.
    return static_cast<float>(frames / _clip->SampleRate());
}

// Acts only on a change, so writing true repeatedly does not restart the clip. A paused source
// counts as not playing: true starts it from the beginning, and false leaves it paused.
void AudioSource::SetPlaying(bool playing) {
    if (playing && !IsPlaying()) {
        Play();
    } else if (!playing && IsPlaying()) {
        Stop();
    }
}

void AudioSource::Awake() {
    Bind();
}

// Goes straight to StartVoice, without Play's active check and its log line.
void AudioSource::OnEnable() {
    if (PlayOnAwake) {
        StartVoice();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Release();
}

} // namespace engine::audio
