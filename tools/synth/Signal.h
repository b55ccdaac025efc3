#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace synth {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double TwoPi = 2.0 * Pi;

/// A mono sound being made: samples at a rate, mixed into by the instruments.
struct Signal {
    int Rate = 44100;
    std::vector<double> Samples;

    Signal(int rate, double seconds)
        : Rate(rate), Samples(static_cast<std::size_t>(seconds * rate + 0.5), 0.0) {}

    std::size_t Size() const { return Samples.size(); }
    double Seconds() const { return static_cast<double>(Samples.size()) / Rate; }
    std::size_t At(double seconds) const {
        return static_cast<std::size_t>(std::max(0.0, seconds) * Rate + 0.5);
    }

    /// Adds `other` (same rate) starting at `seconds`, scaled by `gain`; what runs past the end is
    /// dropped, or wrapped to the start when `wrap` is set (seamless loops).
    /// A negative start drops the beginning of `other`, or wraps it to the end with `wrap`.
    void Add(const Signal& other, double seconds, double gain = 1.0, bool wrap = false) {
        const auto size = static_cast<long long>(Size());
        const auto start = static_cast<long long>(std::llround(seconds * Rate));
        for (std::size_t i = 0; i < other.Size(); ++i) {
            long long j = start + static_cast<long long>(i);
            if (j < 0 || j >= size) {
                if (!wrap || size == 0) {
                    if (j >= size) {
                        break;
                    }
                    continue;
                }
                j = ((j % size) + size) % size;
            }
            Samples[static_cast<std::size_t>(j)] += gain * other.Samples[i];
        }
    }

    double Peak() const {
        double peak = 0.0;
        for (double s : Samples) {
            peak = std::max(peak, std::abs(s));
        }
        return peak;
    }

    /// Scales so the loudest sample sits at `decibels` below full scale.
    void NormalisePeak(double decibels) {
        const double peak = Peak();
        if (peak > 0.0) {
            const double gain = std::pow(10.0, decibels / 20.0) / peak;
            for (double& s : Samples) {
                s *= gain;
            }
        }
    }

    /// Short fades at both ends so a one-shot starts and ends on silence.
    void FadeEdges(double inSeconds, double outSeconds) {
        const auto in = static_cast<std::size_t>(inSeconds * Rate);
        const auto out = static_cast<std::size_t>(outSeconds * Rate);
        for (std::size_t i = 0; i < in && i < Size(); ++i) {
            Samples[i] *= static_cast<double>(i) / static_cast<double>(in);
        }
        for (std::size_t i = 0; i < out && i < Size(); ++i) {
            Samples[Size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
        }
    }

    /// Takes out any offset: a one-pole high-pass at `hz` (one-shots), run from silence.
    void BlockDc(double hz = 15.0) {
        const double r = std::exp(-TwoPi * hz / Rate);
        double x1 = 0.0;
        double y1 = 0.0;
        for (double& s : Samples) {
            const double y = s - x1 + r * y1;
            x1 = s;
            y1 = y;
            s = y;
        }
    }

    /// Removes the mean (loops, where a filter's start-up would break the seam).
    void RemoveMean() {
        double sum = 0.0;
        for (double s : Samples) {
            sum += s;
        }
        const double mean = sum / static_cast<double>(std::max<std::size_t>(1, Size()));
        for (double& s : Samples) {
            s -= mean;
        }
    }
};

} // namespace synth
