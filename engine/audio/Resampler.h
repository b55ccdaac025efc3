#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::audio {

/// Sample-rate conversion of interleaved float audio with a windowed-sinc filter (band-limited,
/// so downsampling does not alias). Done once per clip when it loads, never while mixing.
class Resampler {
public:
    /// How many frames `frames` input frames become: frames * to / from, rounded to nearest.
    /// 0 for an empty input or a rate that is not positive.
    static std::size_t OutputFrames(std::size_t frames, int fromRate, int toRate);

    /// `samples` holds `channels` interleaved channels at `fromRate`; the result holds
    /// OutputFrames(...) frames at `toRate`. The signal is held at its first and last values past
    /// its ends. Equal rates return a copy; a rate that is not positive or a channel count below 1
    /// returns an empty vector.
    static std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate,
                                       int toRate);

    /// Conversions between two different rates done in this process (tests read differences).
    static std::uint64_t Conversions();
};

} // namespace engine::audio
