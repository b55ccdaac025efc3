#pragma once

#include <cstdint>
#include <vector>

namespace engine::audio {

class AudioClip;

/// Mixes playing voices into an interleaved stereo float buffer. Plain code with no device and
/// no locking: the owner serialises calls (the audio module holds the device lock around them).
/// Mix and Advance never allocate; only CreateVoice may.
///
/// A voice plays one clip at a time, from the start, at its volume and pitch, looping or once.
/// Gain changes (volume, mute, stop, pause) ramp over 5 ms so they do not click; a stopped or
/// paused voice reports so at once while its short fade-out is still being mixed.
class Mixer {
public:
    static constexpr int Channels = 2;
    /// Pitch is held within these bounds.
    static constexpr float MinPitch = 0.05f;
    static constexpr float MaxPitch = 4.0f;

    /// A voice's handle: a slot and its generation, so a handle kept after release stays inert.
    struct VoiceId {
        std::uint32_t Index = UINT32_MAX;
        std::uint32_t Generation = 0;
        bool IsValid() const { return Index != UINT32_MAX; }
    };

    struct VoiceSettings {
        float Volume = 1.0f; // held within [0, 1]; NaN is silence
        float Pitch = 1.0f;  // playback speed, held within [MinPitch, MaxPitch]
        bool Loop = false;
        bool Mute = false; // silent but still advancing
    };

    /// `sampleRate` is the output rate (not positive: 44100).
    explicit Mixer(int sampleRate);

    int SampleRate() const { return _sampleRate; }

    VoiceId CreateVoice();
    /// The voice goes once its fade-out has played; its handle is inert from now on.
    void ReleaseVoice(VoiceId id);

    /// Sets the clip (null for none) and stops the voice. The clip must outlive its use here.
    void SetClip(VoiceId id, const AudioClip* clip);
    void Configure(VoiceId id, const VoiceSettings& settings);
    /// Plays from the start (also when already playing). No clip: nothing happens.
    void Play(VoiceId id);
    void Stop(VoiceId id);
    /// Holds the position; Resume goes on from it. Pausing a voice that is not playing does nothing.
    void Pause(VoiceId id);
    void Resume(VoiceId id);

    /// Advancing through its clip (muted or not). False once stopped, paused, or a one-shot ended.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    /// The play position in the clip's frames (0 when stopped or for a stale handle).
    double Position(VoiceId id) const;

    /// Writes `frames` stereo frames into `out` (2 * frames floats), the sum of every voice,
    /// each sample held within [-1, 1].
    void Mix(float* out, int frames);
    /// Moves every voice on by `frames` as Mix would, producing nothing (the null device).
    void Advance(int frames);

    /// Voices currently sounding, fade-outs included.
    int ActiveVoices() const;

private:
    enum class State : std::uint8_t { Free, Stopped, Playing, Stopping, Pausing, Paused };

    struct Voice {
        const AudioClip* Clip = nullptr;
        VoiceSettings Settings;
        double Position = 0.0;
        float Gain = 0.0f; // what is applied now, moving towards the target
        std::uint32_t Generation = 0;
        State Status = State::Free;
        bool Released = false;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    static float TargetGain(const Voice& voice);
    double StepOf(const Voice& voice) const;
    void Render(Voice& voice, float* out, int frames);
    void Skip(Voice& voice, int frames);
    void FreeIfDone(Voice& voice);

    std::vector<Voice> _voices;
    int _sampleRate;
    float _rampStep; // largest gain change per frame
};

} // namespace engine::audio
