#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/EngineModule.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::audio {

class AudioSource;

/// Plays every AudioSource through one Mixer. With a real device the mixer runs on SDL's audio
/// thread; otherwise (the default) a null device moves the voices on by the frame's real time,
/// so IsPlaying stays truthful in the simulator and in tests. Clips are loaded from WAV files
/// under the assets folder, once per path, resampled to the mixer's rate (once per process for
/// an unchanged file, see AudioClipCache).
class AudioModule : public EngineModule {
public:
    static constexpr int DefaultSampleRate = 44100;

    explicit AudioModule(Engine& engine);
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    /// Whether engines made from now on open the SDL audio device. Off by default, so the
    /// simulator and the tests never open one; the windowed app turns it on. The environment
    /// variable GG_AUDIO=null keeps the null device even then. When the device cannot be opened
    /// the engine logs why and plays on the null device.
    static void SetDeviceWanted(bool wanted);
    static bool DeviceWanted();

    /// True when sound goes to a real device; false for the null device.
    bool HasDevice() const { return _device != nullptr; }
    int SampleRate() const { return _mixer.SampleRate(); }

    /// The clip of the WAV file at `path` (relative to the assets folder), loaded on first use.
    /// A path that escapes the folder, a missing or malformed file logs one line naming the file
    /// and the reason and gives nullptr, then and on every later call for that path.
    const AudioClip* LoadClip(std::string_view path);

    /// Runs `action(Mixer&)` with the device thread held off the mixer, and returns its result.
    template <class F> decltype(auto) WithMixer(F&& action) {
        const Guard guard(*this);
        return action(_mixer);
    }

    /// Sources whose settings (volume, pitch, loop, mute) are handed to the mixer every frame.
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);

    /// Hands the sources' settings to the mixer; the null device then advances by the frame.
    void OnTween(float delta) override;

private:
    struct Guard {
        explicit Guard(AudioModule& module) : Device(module._device.get()) {
            if (Device) {
                Device->Lock();
            }
        }
        ~Guard() {
            if (Device) {
                Device->Unlock();
            }
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        AudioDevice* Device;
    };

    static std::unique_ptr<AudioDevice> OpenWantedDevice();

    Engine& _engine;
    std::unique_ptr<AudioDevice> _device; // null: the null device
    Mixer _mixer;
    // Shared with other engines through AudioClipCache; null: failed to load.
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
    std::vector<AudioSource*> _sources;
    double _owedFrames = 0.0; // the null device's fraction of a frame carried to the next
};

} // namespace engine::audio
