#include "engine/audio/Resampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine::audio {
namespace {

// Half the kernel's width, in samples of the lower of the two rates.
constexpr int HalfTaps = 16;
// Kernel resolution: table entries per sample of the lower rate.
constexpr int Phases = 256;
// Pass band edge as a fraction of the lower rate's Nyquist frequency.
constexpr double PassBand = 0.94;

using Kernel = std::array<float, HalfTaps * Phases + 2>;

// One side of the symmetric kernel, k(u) for u = 0 .. HalfTaps in steps of 1/Phases.
const Kernel& KernelTable() {
    static const Kernel table = [] {
        constexpr double pi = 3.14159265358979323846;
        Kernel k{};
        for (int i = 0; i < static_cast<int>(k.size()); ++i) {
            const double u = static_cast<double>(i) / Phases;
            const double x = pi * PassBand * u;
            const double sinc = u == 0.0 ? 1.0 : std::sin(x) / x;
            const double w = std::min(u / HalfTaps, 1.0); // Blackman window over [-HalfTaps, HalfTaps]
            const double window = 0.42 + 0.5 * std::cos(pi * w) + 0.08 * std::cos(2.0 * pi * w);
            k[i] = static_cast<float>(sinc * window);
        }
        return k;
    }();
    return table;
}

float KernelAt(const Kernel& k, double u) {
    u = std::abs(u) * Phases;
    const auto index = static_cast<std::size_t>(u);
    if (index + 1 >= k.size()) {
        return 0.0f;
    }
    const auto frac = static_cast<float>(u - static_cast<double>(index));
    return k[index] + (k[index + 1] - k[index]) * frac;
}

} // namespace

std::size_t Resampler::OutputFrames(std::size_t frames, int fromRate, int toRate) {
    if (frames == 0 || fromRate <= 0 || toRate <= 0) {
        return 0;
    }
    const auto from = static_cast<std::uint64_t>(fromRate);
    return static_cast<std::size_t>(
        (static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(toRate) + from / 2) / from);
}

std::vector<float> Resampler::Resample(const std::vector<float>& samples, int channels, int fromRate,
                                       int toRate) {
    if (channels < 1 || fromRate <= 0 || toRate <= 0) {
        return {};
    }
    if (fromRate == toRate) {
        return samples;
    }
    const std::size_t inFrames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t outFrames = OutputFrames(inFrames, fromRate, toRate);
    std::vector<float> out(outFrames * static_cast<std::size_t>(channels), 0.0f);
    if (outFrames == 0) {
        return out;
    }
    const Kernel& kernel = KernelTable();
    // Kernel units are samples of the lower rate; when shrinking, the filter widens in input samples.
    const double scale = std::min(1.0, static_cast<double>(toRate) / fromRate);
    const double halfWidth = HalfTaps / scale;
    const double step = static_cast<double>(fromRate) / toRate;
    const auto last = static_cast<long long>(inFrames) - 1;
    for (std::size_t j = 0; j < outFrames; ++j) {
        const double t = static_cast<double>(j) * step;
        const auto first = static_cast<long long>(std::ceil(t - halfWidth));
        const auto end = static_cast<long long>(std::floor(t + halfWidth));
        float* target = &out[j * static_cast<std::size_t>(channels)];
        double weightSum = 0.0;
        for (long long i = first; i <= end; ++i) {
            const float w = KernelAt(kernel, (static_cast<double>(i) - t) * scale);
            if (w == 0.0f) {
                continue;
            }
            weightSum += w;
            const auto source =
                static_cast<std::size_t>(std::clamp(i, 0LL, last)) * static_cast<std::size_t>(channels);
            for (int c = 0; c < channels; ++c) {
                target[c] += w * samples[source + static_cast<std::size_t>(c)];
            }
        }
        // Normalising keeps a constant signal constant whatever the phase.
        if (weightSum != 0.0) {
            const auto norm = static_cast<float>(1.0 / weightSum);
            for (int c = 0; c < channels; ++c) {
                target[c] *= norm;
            }
        }
    }
    return out;
}

} // namespace engine::audio
