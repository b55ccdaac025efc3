/*
 * Runs each voice through a small state machine and turns the running ones into samples. The
 * control calls only change a voice's fields; time passes in Mix, which renders and sums, or in
 * Advance, which covers the same distance without output. Stopping or pausing an audible voice
 * therefore leaves it in a fading status that later Mix or Advance calls finish. A released voice
 * that is still fading is freed there too, and CreateVoice reuses its slot under a new generation.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {
namespace {
constexpr float RampSeconds = 0.005f;
} // namespace

// The ramp step is the gain change per frame that covers 0 to 1 in RampSeconds. At 44100 Hz that
// is 1 / 220.5, about 0.0045, so a full fade takes 221 frames and one from 0.5 takes 111.
Mixer::Mixer(int sampleRate)
    : _sampleRate(sampleRate > 0 ? sampleRate : 44100),
      _rampStep(1.0f / (RampSeconds * static_cast<float>(_sampleRate))) {
}

Mixer::VoiceId Mixer::CreateVoice() {
    std::uint32_t index = 0;
    while (index < _voices.size() && _voices[index].Status != State::Free) {
        ++index;
    }
    if (index == _voices.size()) {
        _voices.emplace_back();
    }
    Voice& voice = _voices[index];
    // The generation survives the reset. Starting again from 0 would let a handle from the slot's
    // first use match the new voice.
    const std::uint32_t generation = voice.Generation;
    voice = Voice{};
    voice.Generation = generation;
    voice.Status = State::Stopped;
    return {index, generation};
}

// A released voice is hidden from its handle even while its fade is still being mixed. The pointer
// is good only until CreateVoice grows the vector.
Mixer::Voice* Mixer::Find(VoiceId id) {
    if (id.Index >= _voices.size()) {
        return nullptr;
    }
    Voice& voice = _voices[id.Index];
    return voice.Generation == id.Generation && voice.Status != State::Free && !voice.Released ? &voice
                                                                                               : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

void Mixer::ReleaseVoice(VoiceId id) {
    if (Voice* voice = Find(id)) {
        // Stop has to run before Released is set, since it looks the voice up through Find, which
        // rejects released voices. A silent voice is freed right here, a sounding one after its
        // fade.
        Stop(id);
        voice->Released = true;
        FreeIfDone(*voice);
    }
}

void Mixer::FreeIfDone(Voice& voice) {
    if (voice.Released && (voice.Status == State::Stopped || voice.Status == State::Paused)) {
        voice.Status = State::Free;
        voice.Clip = nullptr;
        // Makes old handles stale: one holding slot 3, generation 0 no longer matches once the
        // slot is at generation 1.
        ++voice.Generation;
    }
}

void Mixer::SetClip(VoiceId id, const AudioClip* clip) {
    if (Voice* voice = Find(id)) {
        voice->Clip = clip;
        // Stops without a fade, as the old clip is no longer there to fade out. The position is
        // reset because it could lie past the end of the new clip.
        voice->Status = State::Stopped;
        voice->Position = 0.0;
        voice->Gain = 0.0f;
    }
}

void Mixer::Configure(VoiceId id, const VoiceSettings& settings) {
    if (Voice* voice = Find(id)) {
        voice->Settings = settings;
    }
}

void Mixer::Play(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice || !voice->Clip || voice->Clip->Frames() == 0) {
        return;
    }
    // The status must be set before TargetGain is called, which gives 0 for any voice that is not
    // Playing.
    voice->Status = State::Playing;
    voice->Position = 0.0;
    voice->Gain = TargetGain(*voice); // clips fade in by themselves
}

void Mixer::Stop(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice) {
        return;
    }
    // Gain alone does not tell: a one-shot that ran out keeps its last gain, and must not be put
    // back into a fade.
    const bool sounding = voice->Status == State::Playing || voice->Status == State::Pausing ||
                          voice->Status == State::Stopping;
    if (sounding && voice->Gain > 0.0f) {
        voice->Status = State::Stopping;
    } else {
        voice->Status = State::Stopped;
        voice->Position = 0.0;
    }
}

void Mixer::Pause(VoiceId id) {
    Voice* voice = Find(id);
    if (!voice || voice->Status != State::Playing) {
        return;
    }
    // A muted voice has no gain left to fade and pauses at once.
    voice->Status = voice->Gain > 0.0f ? State::Pausing : State::Paused;
}

void Mixer::Resume(VoiceId id) {
    Voice* voice = Find(id);
    if (voice && (voice->Status == State::Paused || voice->Status == State::Pausing)) {
        // Gain is left alone, so a resume in the middle of a pause fade climbs back from the level
        // reached.
        voice->Status = State::Playing;
    }
}

bool Mixer::IsPlaying(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->Status == State::Playing;
}

bool Mixer::IsPaused(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && (voice->Status == State::Paused || voice->Status == State::Pausing);
}

double Mixer::Position(VoiceId id) const {
    const Voice* voice = Find(id);
    return voice && voice->Status != State::Stopped ? voice->Position : 0.0;
}

int Mixer::ActiveVoices() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) {
        // Judged by status, not gain, so a muted voice that is playing counts.
        return v.Status == State::Playing || v.Status == State::Stopping || v.Status == State::Pausing;
    }));
}

float Mixer::TargetGain(const Voice& voice) {
    if (voice.Status != State::Playing || voice.Settings.Mute) {
        return 0.0f;
    }
    // Written so that NaN reads as silence.
    const float volume = voice.Settings.Volume;
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

double Mixer::StepOf(const Voice& voice) const {
    const float pitch = voice.Settings.Pitch;
    const float held = pitch > MinPitch ? std::min(pitch, MaxPitch) : MinPitch; // NaN plays at MinPitch
    // Clip frames to move per output frame. A 22050 Hz clip at pitch 1 in a 44100 Hz mixer steps
    // by 0.5, and at pitch 2 by 1.
    return static_cast<double>(held) * voice.Clip->SampleRate() / _sampleRate;
}

// Adds into the buffer, which Mix has cleared, and may return early when a fade or a one-shot
// ends; the remaining frames then get nothing from this voice. The caller makes sure there is a
// clip.
void Mixer::Render(Voice& voice, float* out, int frames) {
    const AudioClip& clip = *voice.Clip;
    const float* data = clip.Samples().data();
    const std::size_t length = clip.Frames();
    const std::size_t right = clip.Channels() == 2 ? 1 : 0; // mono feeds both sides
    const std::size_t stride = static_cast<std::size_t>(clip.Channels());
    const double step = StepOf(voice);
    const float target = TargetGain(voice);
    const bool fading = voice.Status == State::Stopping || voice.Status == State::Pausing;
    for (int i = 0; i < frames; ++i) {
        if (voice.Gain != target) {
            // The last step snaps, so rounding in the sum never leaves a ramp one frame short.
            const float gap = target - voice.Gain;
            voice.Gain = std::abs(gap) <= _rampStep * 1.001f ? target
                         : gap > 0.0f                        ? voice.Gain + _rampStep
                                                             : voice.Gain - _rampStep;
        }
        // A finished pause keeps its position, so Resume continues with the next unheard frame.
        if (fading && voice.Gain == 0.0f) {
            voice.Status = voice.Status == State::Stopping ? State::Stopped : State::Paused;
            if (voice.Status == State::Stopped) {
                voice.Position = 0.0;
            }
            return;
        }
        // At zero gain the sample work is skipped, but the position below still moves, which keeps
        // muted clips running.
        if (voice.Gain != 0.0f) {
            const auto index = static_cast<std::size_t>(voice.Position);
            const auto frac = static_cast<float>(voice.Position - static_cast<double>(index));
            const float* a = data + index * stride;
            float l = a[0];
            float r = a[right];
            // Blends two neighbouring frames: position 10.25 gives three quarters of frame 10 and
            // one quarter of frame 11. After the last frame a loop blends towards its first frame
            // and a one-shot towards silence.
            if (frac != 0.0f) {
                const bool wraps = index + 1 >= length;
                float nl = 0.0f;
                float nr = 0.0f;
                if (!wraps || voice.Settings.Loop) {
                    const float* b = wraps ? data : a + stride;
                    nl = b[0];
                    nr = b[right];
                }
                l += (nl - l) * frac;
                r += (nr - r) * frac;
            }
            out[2 * i] += voice.Gain * l;
            out[2 * i + 1] += voice.Gain * r;
        }
        voice.Position += step;
        if (voice.Position >= static_cast<double>(length)) {
            if (!voice.Settings.Loop) {
                voice.Status = State::Stopped;
                voice.Position = 0.0;
                return;
            }
            // A step can exceed a very short clip, so subtracting the length once is not enough:
            // with length 3, position 6.5 must become 0.5 or the next read would pass the end.
            voice.Position = std::fmod(voice.Position, static_cast<double>(length));
        }
    }
}

void Mixer::Skip(Voice& voice, int frames) {
    if (voice.Status == State::Stopping || voice.Status == State::Pausing) {
        // Nobody hears the null device: fades end at once.
        voice.Status = voice.Status == State::Stopping ? State::Stopped : State::Paused;
        voice.Gain = 0.0f;
        if (voice.Status == State::Stopped) {
            voice.Position = 0.0;
        }
        return;
    }
    // No ramp here; the gain jumps to its target, yet stays correct for the next Stop or Pause,
    // which test it.
    voice.Gain = TargetGain(voice);
    const auto length = static_cast<double>(voice.Clip->Frames());
    const double step = StepOf(voice);
    voice.Position += step * frames;
    // One jump covers the whole span. From 900 in a clip of 1000 frames, 250 frames at step 1
    // reach 1150: a loop lands on 150, a one-shot stops.
    if (voice.Position >= length) {
        if (voice.Settings.Loop) {
            voice.Position = std::fmod(voice.Position, length);
        } else {
            voice.Status = State::Stopped;
            voice.Position = 0.0;
        }
    }
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * Channels, 0.0f);
    for (Voice& voice : _voices) {
        if (voice.Clip && (voice.Status == State::Playing || voice.Status == State::Stopping ||
                           voice.Status == State::Pausing)) {
            Render(voice, out, frames);
        }
        // Called for each voice, so a released one is freed in the same call that ends its fade.
        FreeIfDone(voice);
    }
    // Clamped after summing: voices at 0.8 and 0.7 add up to 1.5 and leave as 1.
    for (int i = 0; i < frames * Channels; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void Mixer::Advance(int frames) {
    if (frames <= 0) {
        return;
    }
    for (Voice& voice : _voices) {
        if (voice.Clip && (voice.Status == State::Playing || voice.Status == State::Stopping ||
                           voice.Status == State::Pausing)) {
            Skip(voice, frames);
        }
        FreeIfDone(voice);
    }
}

} // namespace engine::audio
