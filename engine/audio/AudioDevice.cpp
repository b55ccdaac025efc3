#include "engine/audio/AudioDevice.h"

#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine::audio {
namespace {

#if defined(__linux__) && !defined(__ANDROID__)
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {
}
#endif

// Without a sound card ALSA writes nine lines of its own to stderr ("ALSA lib confmisc.c:855:
// (parse_card) cannot find card '0'"...) before SDL gives up; the audio module's one line says
// what happened. The handler goes on the libasound SDL uses: the loader hands out the one already
// in the process (or loads it for SDL to find), and it stays loaded so the handler stays set.
void SilenceAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
    static const bool silenced = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
        using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        auto* set = alsa ? reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
        return set && set(&IgnoreAlsaError) == 0;
    }();
    (void)silenced;
#endif
}

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(int wantedRate, std::string& error) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio does not start: ") + SDL_GetError();
        return nullptr;
    }
    // Made first: SDL's callback takes the device object as its user data.
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    SDL_AudioSpec want{};
    want.freq = wantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::Channels;
    want.samples = 1024; // about 23 ms at 44.1 kHz
    want.callback = &AudioDevice::Fill;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // Any other format or channel count is converted by SDL, so the mixer always sees stereo float.
    device->_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                      SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device->_id == 0) {
        error = std::string("the audio device does not open: ") + SDL_GetError();
        device.reset();
        return nullptr;
    }
    device->_rate = have.freq;
    return device;
}

AudioDevice::~AudioDevice() {
    if (_id != 0) {
        SDL_CloseAudioDevice(_id);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Start(Mixer& mixer) {
    Lock();
    _mixer = &mixer;
    Unlock();
    SDL_PauseAudioDevice(_id, 0);
}

void AudioDevice::Lock() {
    SDL_LockAudioDevice(_id);
}
void AudioDevice::Unlock() {
    SDL_UnlockAudioDevice(_id);
}

void AudioDevice::Fill(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::Channels);
    if (!device || !device->_mixer) {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    device->_mixer->Mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace engine::audio
