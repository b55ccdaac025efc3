#include "engine/audio/Resampler.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace engine::audio {
namespace {

std::atomic<std::uint64_t> g_conversions{0};

// Half the kernel's width, in samples of the lower of the two rates.
constexpr int HalfTaps = 16;
// Kernel resolution: table entries per sample of the lower rate.
constexpr int Phases = 256;
// Pass band edge as a fraction of the lower rate's Nyquist frequency.
constexpr double PassBand = 0.94;
// Rate pairs needing more rows of weights than this (unusual rates) weigh every frame anew.
constexpr std::uint64_t MaxPhaseRows = 4096;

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

std::uint64_t Resampler::Conversions() {
    return g_conversions.load(std::memory_order_relaxed);
}

std::vector<float> Resampler::Resample(const std::vector<float>& samples, int channels, int fromRate,
                                       int toRate) {
    if (channels < 1 || fromRate <= 0 || toRate <= 0) {
        return {};
    }
    if (fromRate == toRate) {
        return samples;
    }
    g_conversions.fetch_add(1, std::memory_order_relaxed);
    const auto stride = static_cast<std::size_t>(channels);
    const std::size_t inFrames = samples.size() / stride;
    const std::size_t outFrames = OutputFrames(inFrames, fromRate, toRate);
    std::vector<float> out(outFrames * stride, 0.0f);
    if (outFrames == 0) {
        return out;
    }
    const Kernel& kernel = KernelTable();
    // Kernel units are samples of the lower rate; when shrinking, the filter widens in input samples.
    const double scale = std::min(1.0, static_cast<double>(toRate) / fromRate);
    const double halfWidth = HalfTaps / scale;
    // Output frame j sits at input position j * from / to: in lowest terms, j * step / phases, so
    // the fractional part takes one of `phases` values and each gets its own row of weights.
    const auto divisor = static_cast<std::uint64_t>(std::gcd(fromRate, toRate));
    const std::uint64_t phases = static_cast<std::uint64_t>(toRate) / divisor;
    const std::uint64_t step = static_cast<std::uint64_t>(fromRate) / divisor;
    const auto lowTap = static_cast<long long>(-std::ceil(halfWidth));
    const auto taps = static_cast<std::size_t>(2 * std::ceil(halfWidth) + 2);
    const bool tabled = phases <= MaxPhaseRows;
    std::vector<float> rows(tabled ? phases * taps : taps);
    const auto weigh = [&](std::uint64_t phase, float* row) {
        const double frac = static_cast<double>(phase) / static_cast<double>(phases);
        double sum = 0.0;
        for (std::size_t k = 0; k < taps; ++k) {
            row[k] =
                KernelAt(kernel, (static_cast<double>(lowTap + static_cast<long long>(k)) - frac) * scale);
            sum += row[k];
        }
        // Normalising keeps a constant signal constant whatever the phase.
        const auto norm = static_cast<float>(1.0 / sum);
        for (std::size_t k = 0; k < taps; ++k) {
            row[k] *= norm;
        }
    };
    if (tabled) {
        for (std::uint64_t phase = 0; phase < phases; ++phase) {
            weigh(phase, &rows[phase * taps]);
        }
    }
    const auto last = static_cast<long long>(inFrames) - 1;
    for (std::size_t j = 0; j < outFrames; ++j) {
        const std::uint64_t position = static_cast<std::uint64_t>(j) * step;
        const auto base = static_cast<long long>(position / phases);
        const std::uint64_t phase = position % phases;
        const float* row = &rows[tabled ? phase * taps : 0];
        if (!tabled) {
            weigh(phase, rows.data());
        }
        float* target = &out[j * stride];
        const long long first = base + lowTap;
        if (first >= 0 && first + static_cast<long long>(taps) - 1 <= last) {
            const float* source = &samples[static_cast<std::size_t>(first) * stride];
            for (std::size_t c = 0; c < stride; ++c) {
                float sum = 0.0f;
                for (std::size_t k = 0; k < taps; ++k) {
                    sum += row[k] * source[k * stride + c];
                }
                target[c] = sum;
            }
            continue;
        }
        // Near the ends the signal is held at its first and last values.
        for (std::size_t k = 0; k < taps; ++k) {
            const long long i = std::clamp(first + static_cast<long long>(k), 0LL, last);
            for (std::size_t c = 0; c < stride; ++c) {
                target[c] += row[k] * samples[static_cast<std::size_t>(i) * stride + c];
            }
        }
    }
    return out;
}

} // namespace engine::audio
