#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audio_test {

/// Builds WAV files byte by byte, so tests can make good ones and break them on purpose.
class WavBuilder {
public:
    std::vector<std::uint8_t> Bytes;

    WavBuilder& Tag(const std::string& tag) {
        Bytes.insert(Bytes.end(), tag.begin(), tag.end());
        return *this;
    }
    WavBuilder& U16(std::uint32_t value) {
        Bytes.push_back(static_cast<std::uint8_t>(value));
        Bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    WavBuilder& U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        return U16(value >> 16);
    }
    WavBuilder& Raw(const std::vector<std::uint8_t>& bytes) {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    /// "RIFF" <size of the rest> "WAVE".
    WavBuilder& Header() { return Tag("RIFF").U32(0).Tag("WAVE"); }
    /// A 16-byte PCM "fmt " chunk (format tag 1 unless told), block align from channels and bits.
    WavBuilder& Format(int channels, int rate, int bits, int tag = 1) {
        const int align = channels * bits / 8;
        return Tag("fmt ").U32(16).U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
    }
    WavBuilder& Data(const std::vector<std::uint8_t>& bytes) {
        return Tag("data").U32(static_cast<std::uint32_t>(bytes.size())).Raw(bytes);
    }
    /// Fixes the RIFF size field once every chunk is in.
    std::vector<std::uint8_t> Build() {
        std::vector<std::uint8_t> out = Bytes;
        if (out.size() >= 8) {
            const auto size = static_cast<std::uint32_t>(out.size() - 8);
            for (int i = 0; i < 4; ++i) {
                out[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
            }
        }
        return out;
    }

    /// 16-bit little-endian samples as data bytes.
    static std::vector<std::uint8_t> Pcm16(const std::vector<int>& samples) {
        std::vector<std::uint8_t> bytes;
        for (int s : samples) {
            bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
        }
        return bytes;
    }

    /// A whole mono 16-bit file of `frames` frames holding `value`.
    static std::vector<std::uint8_t> Constant16(int rate, int frames, int value) {
        return WavBuilder().Header().Format(1, rate, 16).Data(Pcm16(std::vector<int>(frames, value))).Build();
    }
};

} // namespace audio_test
