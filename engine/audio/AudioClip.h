#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

/// A decoded sound: float samples in [-1, 1], one or two interleaved channels, at one rate.
/// Immutable once made, so the mixer may read it from the device thread.
class AudioClip {
public:
    /// Decodes a RIFF/WAVE file held in memory: PCM, 8-bit (unsigned) or 16-bit (signed), mono or
    /// stereo, any rate from 1000 to 384000 Hz; chunks other than "fmt " and "data" are skipped.
    /// The samples are resampled to `targetRate` (0 keeps the file's rate). `name` names the
    /// file in errors. Throws AudioLoadError with the byte offset and the reason when the file is
    /// not such a WAV (bad header, unsupported format, truncated or empty data).
    static AudioClip FromWav(std::span<const std::uint8_t> bytes, const std::string& name, int targetRate);
    /// Reads and decodes a WAV file; throws AudioLoadError when it cannot be read or decoded.
    static AudioClip LoadWav(const std::filesystem::path& file, int targetRate);
    /// A clip from samples already decoded (tests, generated sounds). Channels is 1 or 2 and the
    /// sample count a multiple of it; anything else throws std::invalid_argument.
    static AudioClip FromSamples(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    std::size_t Frames() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    double Seconds() const { return static_cast<double>(Frames()) / _sampleRate; }
    /// Interleaved samples, Frames() * Channels() of them.
    const std::vector<float>& Samples() const { return _samples; }

private:
    AudioClip() = default;

    std::string _name;
    int _channels = 1;
    int _sampleRate = 44100;
    std::vector<float> _samples;
};

} // namespace engine::audio
