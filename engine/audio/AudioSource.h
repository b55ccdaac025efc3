#pragma once

#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <string>

namespace engine::audio {

class AudioClip;
class AudioModule;

/// Plays one clip on its object. In scene files:
///   {"type": "AudioSource", "Clip": "audio/music_loop.wav", "Loop": true, "Volume": 0.6,
///    "Mute": false, "PlayOnAwake": true, "Pitch": 1}
/// Clip is a WAV path under the assets folder; a clip that does not load is logged once and the
/// source stays silent. PlayOnAwake plays each time the source becomes active. A source stops
/// when its object is deactivated or destroyed (or the component disabled). Muted sources keep
/// playing silently, so unmuting resumes where the clip has got to. Volume (0-1), Mute, Loop and
/// Pitch may change at any time (animations and tweens drive them); they apply from the frame's
/// end, or at once with Play.
class AudioSource : public scene::Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    bool Loop = false;
    float Volume = 1.0f;
    bool Mute = false;
    bool PlayOnAwake = true;
    float Pitch = 1.0f;

    const std::string& GetClip() const { return _clipPath; }
    /// Sets the clip by path ("" for none) and stops the source.
    void SetClip(const std::string& path);
    /// The loaded clip, or null (no path, a clip that failed to load, or no engine running).
    const AudioClip* Clip() const { return _clip; }

    /// Plays the clip from its start. Does nothing (and logs why) while the source is inactive;
    /// does nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    /// Goes on from where Pause left the clip.
    void UnPause();
    /// Advancing through the clip (also while muted); false once a one-shot has ended.
    bool IsPlaying() const;
    bool IsPaused() const;
    /// Seconds into the clip; 0 when stopped.
    float GetTime() const;

    /// Reflected as "IsPlaying": writing true plays a stopped source, false stops a playing one.
    void SetPlaying(bool playing);

    /// What the mixer is given for this source.
    Mixer::VoiceSettings Settings() const { return {Volume, Pitch, Loop, Mute}; }
    Mixer::VoiceId Voice() const { return _voice; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(scene::TypeBuilder<AudioSource>& type);

private:
    friend class AudioModule;
    /// The module is going away first (a source outliving its engine).
    void DetachModule();
    /// Finds the module, makes the voice and loads the clip; false when no engine runs.
    bool Bind();
    void Release();
    void StartVoice();

    std::string _clipPath;
    const AudioClip* _clip = nullptr;
    AudioModule* _module = nullptr;
    Mixer::VoiceId _voice;
};

} // namespace engine::audio
