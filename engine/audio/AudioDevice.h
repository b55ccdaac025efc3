#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine::audio {

class Mixer;

/// The SDL2 output device: stereo float frames pulled from a Mixer on SDL's audio thread.
/// Only the audio module makes one, and only when a real device was asked for.
class AudioDevice {
public:
    /// Opens the default output asking for `wantedRate` Hz (the device may choose another rate;
    /// SampleRate() tells). Returns null and sets `error` when SDL has no audio or the device
    /// does not open. The device starts silent until Start.
    static std::unique_ptr<AudioDevice> Open(int wantedRate, std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    int SampleRate() const { return _rate; }
    /// Begins pulling from `mixer` (at SampleRate()); the mixer must outlive the device.
    void Start(Mixer& mixer);

    /// Holds the device thread off the mixer between Lock and Unlock.
    void Lock();
    void Unlock();

private:
    AudioDevice() = default;
    static void Fill(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t _id = 0;
    int _rate = 0;
    Mixer* _mixer = nullptr;
};

} // namespace engine::audio
