/*
 * Turns PCM WAV bytes, or samples already in memory, into clips. LoadWav reads a whole file and
 * passes its bytes to FromWav, which walks the RIFF chunks, remembers the format from "fmt " and
 * decodes the first "data" chunk it meets, resampling last if another rate is wanted. The format
 * must come first because it decides how the data splits into samples and frames. File faults are
 * thrown as AudioLoadError with a byte offset, or -1 where no position applies; FromSamples
 * reports bad arguments as std::invalid_argument.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioLoadError.h"
#include "engine/audio/Resampler.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace engine::audio {
namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
constexpr std::uint32_t MinRate = 1000;
constexpr std::uint32_t MaxRate = 384000;

/// Little-endian reads over the file's bytes; every read is bounds-checked by the caller first.
struct Bytes {
    std::span<const std::uint8_t> Data;

    // The low byte comes first: 0x44 then 0xAC gives 0xAC44, which is 44100.
    std::uint16_t U16(std::size_t at) const {
        return static_cast<std::uint16_t>(Data[at] | (Data[at + 1] << 8));
    }
    std::uint32_t U32(std::size_t at) const {
        // Each byte is widened to unsigned before shifting, since a plain promotion to int would
        // let the top byte shift into the sign bit.
        return static_cast<std::uint32_t>(Data[at]) | (static_cast<std::uint32_t>(Data[at + 1]) << 8) |
               (static_cast<std::uint32_t>(Data[at + 2]) << 16) |
               (static_cast<std::uint32_t>(Data[at + 3]) << 24);
    }
    // Checks its own bounds, unlike U16 and U32, so a tag that would run past the end is simply
    // not a match.
    bool Tag(std::size_t at, std::string_view tag) const {
        return Data.size() >= at + 4 && std::string_view(reinterpret_cast<const char*>(&Data[at]), 4) == tag;
    }
};

struct Format {
    std::uint16_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint16_t Bits = 0;
    std::uint16_t BlockAlign = 0;
};

// Reads the chunk body starting at `at`. The caller has already checked that `size` bytes follow,
// so comparing `size` with the largest offset used is enough to keep the reads in range.
Format ReadFormat(const Bytes& bytes, std::size_t at, std::uint32_t size, const std::string& name) {
    if (size < 16) {
        throw AudioLoadError(name, static_cast<long long>(at),
                             "the \"fmt \" chunk is " + std::to_string(size) +
                                 " bytes; it needs at least 16");
    }
    std::uint16_t tag = bytes.U16(at);
    if (tag == FormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID, 24 bytes in.
        if (size < 40) {
            throw AudioLoadError(name, static_cast<long long>(at),
                                 "an extensible \"fmt \" chunk needs 40 bytes, this one has " +
                                     std::to_string(size));
        }
        tag = bytes.U16(at + 24);
    }
    if (tag != FormatPcm) {
        throw AudioLoadError(name, static_cast<long long>(at),
                             "format " + std::to_string(tag) + " is not supported; only PCM (1) is");
    }
    Format format;
    format.Channels = bytes.U16(at + 2);
    format.Rate = bytes.U32(at + 4);
    format.BlockAlign = bytes.U16(at + 12);
    format.Bits = bytes.U16(at + 14);
    if (format.Channels != 1 && format.Channels != 2) {
        throw AudioLoadError(name, static_cast<long long>(at + 2),
                             std::to_string(format.Channels) +
                                 " channels; only mono and stereo are supported");
    }
    if (format.Rate < MinRate || format.Rate > MaxRate) {
        throw AudioLoadError(name, static_cast<long long>(at + 4),
                             "sample rate " + std::to_string(format.Rate) + " Hz is outside 1000-384000");
    }
    if (format.Bits != 8 && format.Bits != 16) {
        throw AudioLoadError(name, static_cast<long long>(at + 14),
                             std::to_string(format.Bits) + "-bit samples; only 8 and 16 bits are supported");
    }
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes per frame. Requiring a match also guarantees a
    // nonzero BlockAlign, which FromWav later divides by.
    const int expectedAlign = format.Channels * format.Bits / 8;
    if (format.BlockAlign != expectedAlign) {
        throw AudioLoadError(name, static_cast<long long>(at + 12),
                             "block align " + std::to_string(format.BlockAlign) + " does not match " +
                                 std::to_string(format.Channels) + " channels of " +
                                 std::to_string(format.Bits) + " bits (" + std::to_string(expectedAlign) +
                                 ")");
    }
    return format;
}

// Here `count` is samples over all channels, not frames; the interleaved order of the file is
// kept.
std::vector<float> DecodeSamples(const Bytes& bytes, std::size_t at, std::size_t count, int bits) {
    std::vector<float> samples(count);
    if (bits == 8) {
        for (std::size_t i = 0; i < count; ++i) {
            // Unsigned 8-bit audio is centred on 128: 0 becomes -1, 128 becomes 0 and 255 becomes
            // about 0.992.
            samples[i] = (static_cast<float>(bytes.Data[at + i]) - 128.0f) / 128.0f;
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // The cast to int16_t restores the sign, so 0x8000 reads as -32768 and becomes exactly
            // -1.
            samples[i] = static_cast<float>(static_cast<std::int16_t>(bytes.U16(at + 2 * i))) / 32768.0f;
        }
    }
    return samples;
}

} // namespace

AudioClip AudioClip::FromWav(std::span<const std::uint8_t> data, const std::string& name, int targetRate) {
    const Bytes bytes{data};
    if (data.size() < 12) {
        throw AudioLoadError(
            name, -1, "the file is " + std::to_string(data.size()) + " bytes, too short for a WAV header");
    }
    if (!bytes.Tag(0, "RIFF")) {
        throw AudioLoadError(name, 0, "not a RIFF file (no \"RIFF\" tag)");
    }
    if (!bytes.Tag(8, "WAVE")) {
        throw AudioLoadError(name, 8, "a RIFF file but not WAVE audio");
    }
    // Stays empty until a "fmt " chunk has been read, which is how a misplaced or missing one is
    // noticed.
    std::optional<Format> format;
    std::size_t at = 12;
    // A chunk header is a 4-byte tag and a 4-byte size; fewer than 8 bytes left over end the walk
    // without an error.
    while (at + 8 <= data.size()) {
        const std::uint32_t size = bytes.U32(at + 4);
        const std::size_t body = at + 8;
        // The loop condition ensures `body` is within the data, so this subtraction cannot wrap,
        // whereas adding an untrusted size to an offset might.
        if (size > data.size() - body) {
            throw AudioLoadError(name, static_cast<long long>(at + 4),
                                 "the \"" + std::string(reinterpret_cast<const char*>(&data[at]), 4) +
                                     "\" chunk says " + std::to_string(size) + " bytes but only " +
                                     std::to_string(data.size() - body) + " follow (truncated file?)");
        }
        if (bytes.Tag(at, "fmt ")) {
            format = ReadFormat(bytes, body, size, name);
        } else if (bytes.Tag(at, "data")) {
            if (!format) {
                throw AudioLoadError(name, static_cast<long long>(at),
                                     "the \"data\" chunk comes before any \"fmt \" chunk");
            }
            if (size == 0) {
                throw AudioLoadError(name, static_cast<long long>(at), "the \"data\" chunk holds no samples");
            }
            if (size % format->BlockAlign != 0) {
                throw AudioLoadError(name, static_cast<long long>(at + 4),
                                     "the \"data\" chunk's " + std::to_string(size) +
                                         " bytes are not a whole number of " +
                                         std::to_string(format->BlockAlign) + "-byte frames");
            }
            AudioClip clip;
            clip._name = name;
            clip._channels = format->Channels;
            clip._sampleRate = static_cast<int>(format->Rate);
            // Dividing by bytes per sample counts both channels: 400 bytes of 16-bit stereo are
            // 200 samples, or 100 frames.
            clip._samples = DecodeSamples(bytes, body, size / (format->Bits / 8), format->Bits);
            // Resampling replaces the samples and the rate together, so that Seconds() stays
            // consistent with the data.
            if (targetRate > 0 && targetRate != clip._sampleRate) {
                clip._samples =
                    Resampler::Resample(clip._samples, clip._channels, clip._sampleRate, targetRate);
                clip._sampleRate = targetRate;
            }
            return clip;
        }
        // A 5-byte body advances by 6. If the last chunk is odd and lacks its padding, `at` lands
        // one past the end and the loop condition stops the walk.
        at = body + size + (size & 1u); // chunks are padded to an even size
    }
    // Reached only when no "data" chunk was found; whether a format was read decides which chunk
    // is reported as missing.
    throw AudioLoadError(name, -1, format ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

AudioClip AudioClip::LoadWav(const std::filesystem::path& file, int targetRate) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AudioLoadError(file.string(), -1, "cannot open the file");
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw AudioLoadError(file.string(), -1, "reading the file failed");
    }
    return FromWav(data, file.string(), targetRate);
}

AudioClip AudioClip::FromSamples(std::string name, int channels, int sampleRate, std::vector<float> samples) {
    if (channels != 1 && channels != 2) {
        throw std::invalid_argument("AudioClip '" + name + "': " + std::to_string(channels) +
                                    " channels (1 or 2)");
    }
    // The channel count is already known to be 1 or 2, so the remainder is well defined; three
    // samples in stereo would leave half a frame and are refused.
    if (sampleRate <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("AudioClip '" + name + "': bad rate or a partial frame of samples");
    }
    AudioClip clip;
    // Moved only after the checks, because their messages still use the name.
    clip._name = std::move(name);
    clip._channels = channels;
    clip._sampleRate = sampleRate;
    clip._samples = std::move(samples);
    return clip;
}

} // namespace engine::audio
