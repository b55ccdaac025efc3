/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, with helpers that
 * append each number low byte first, so the order of the calls is the file layout.
 */
#include "tools/synth/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace synth {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Copies four characters without the terminator, which is why "fmt " carries a trailing space.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

bool WriteWav(const std::filesystem::path& file, const Signal& signal, std::string& error) {
    const auto dataBytes = static_cast<std::uint32_t>(signal.Size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: one second at 22050 Hz has 44100 data bytes, giving 44136.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, static_cast<std::uint32_t>(signal.Rate));
    Put32(out, static_cast<std::uint32_t>(signal.Rate * 2));
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (double sample : signal.Samples) {
        // Clamping first keeps the cast to 16 bits in range; -1.0 becomes -32767, so -32768 never
        // occurs.
        const double scaled = std::round(std::clamp(sample, -1.0, 1.0) * 32767.0);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)));
    }
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open also leaves the stream failed, so it is caught here too.
    if (!stream) {
        error = file.string() + ": cannot write the file";
        return false;
    }
    return true;
}

} // namespace synth
