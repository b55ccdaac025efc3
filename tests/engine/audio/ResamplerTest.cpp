/*
 * Checks the rate converter by its output: how many frames it gives, how closely a converted tone
 * matches the same tone generated at the new rate, and what it removes when the rate goes down.
 * Sines and constants serve as input because their ideal result is known. Where tones are
 * compared, some samples at both ends are left out, since the filter has no real neighbours there.
 */
#include "engine/audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using engine::audio::Resampler;

namespace {

constexpr double Pi = 3.14159265358979323846;

// Sample i is the tone at time i / rate. The phase is computed from i instead of being summed up,
// so no error builds up and tones made at two rates line up from the start.
std::vector<float> Sine(double hz, int rate, size_t frames, float amplitude = 0.5f) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * Pi * hz * static_cast<double>(i) / rate));
    }
    return out;
}

// Root mean square over the samples from `from` up to but not including `to`. The range must not
// be empty, as its length is the divisor.
double Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

} // namespace

TEST(Resampler, OutputLengthIsTheRoundedRatio) {
    struct Case {
        size_t Frames;
        int From;
        int To;
        size_t Expected;
    };
    // 1000 frames from 44100 to 48000 are 1088.4 and round down to 1088, while 3 frames from 48000
    // to 44100 are 2.76 and round up to 3. No frames, or a rate of zero or below, gives 0.
    const Case cases[] = {
        {22050, 22050, 44100, 44100}, {1000, 44100, 48000, 1088}, {1, 22050, 44100, 2}, {3, 48000, 44100, 3},
        {10, 44100, 44100, 10},       {0, 22050, 44100, 0},       {100, 0, 44100, 0},   {100, 8000, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Frames) + " at " + std::to_string(c.From) + " to " +
                     std::to_string(c.To));
        EXPECT_EQ(Resampler::OutputFrames(c.Frames, c.From, c.To), c.Expected);
        // Cases with an invalid rate test only the length calculation and never reach the
        // conversion.
        if (c.From > 0 && c.To > 0) {
            const std::vector<float> stereo(c.Frames * 2, 0.1f);
            EXPECT_EQ(Resampler::Resample(stereo, 2, c.From, c.To).size(), c.Expected * 2);
        }
    }
}

TEST(Resampler, UpsampledToneMatchesTheToneAtTheNewRate) {
    const std::vector<float> in = Sine(1000.0, 22050, 2205);
    const std::vector<float> out = Resampler::Resample(in, 1, 22050, 44100);
    const std::vector<float> ideal = Sine(1000.0, 44100, 4410);
    ASSERT_EQ(out.size(), ideal.size());
    float worst = 0.0f;
    for (size_t i = 100; i < out.size() - 100; ++i) { // the ends see the held edge values
        worst = std::max(worst, std::abs(out[i] - ideal[i]));
    }
    EXPECT_LT(worst, 0.005f);
}

TEST(Resampler, DownsamplingFiltersOutWhatTheNewRateCannotHold) {
    // 15 kHz cannot exist at 22.05 kHz; without a low-pass it would fold down to 7.05 kHz.
    const std::vector<float> high = Resampler::Resample(Sine(15000.0, 48000, 4800), 1, 48000, 22050);
    // The output has 2205 frames, so 1805 remain once 200 are cut from each end.
    EXPECT_LT(Rms(high, 200, high.size() - 200), 0.01);
    // 3 kHz passes at its level (RMS of a 0.5 sine is 0.354).
    const std::vector<float> low = Resampler::Resample(Sine(3000.0, 48000, 4800), 1, 48000, 22050);
    EXPECT_NEAR(Rms(low, 200, low.size() - 200), 0.3536, 0.005);
}

TEST(Resampler, KeepsStereoChannelsApartAndConstantsConstant) {
    std::vector<float> in;
    // The two channels hold different levels with opposite signs, so a leak from one into the
    // other would move both away from their constants.
    for (int i = 0; i < 500; ++i) {
        in.push_back(0.5f);
        in.push_back(-0.25f);
    }
    // 8000 to 8191 has more phases than the weight table holds, so it weighs each frame anew.
    const std::pair<int, int> rates[] = {{44100, 48000}, {48000, 22050}, {8000, 8191}};
    for (const auto& [from, to] : rates) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        const std::vector<float> out = Resampler::Resample(in, 2, from, to);
        ASSERT_EQ(out.size(), 2 * Resampler::OutputFrames(500, from, to));
        // No frames are skipped at the ends here: holding the edge value continues a constant
        // exactly, so the result must be flat from the first frame to the last.
        for (size_t i = 0; i < out.size(); i += 2) {
            ASSERT_NEAR(out[i], 0.5f, 1e-5f) << "frame " << i / 2;
            ASSERT_NEAR(out[i + 1], -0.25f, 1e-5f) << "frame " << i / 2;
        }
    }
}

TEST(Resampler, UnusualRatesResampleAsWellAsCommonOnes) {
    // 8000 and 8191 share no common factor, so the pattern of positions between input frames
    // repeats only after 8191 output frames. The 800 input frames become 819.1, rounded to 819,
    // and the tolerance is the one used for the doubled rate above.
    const std::vector<float> out = Resampler::Resample(Sine(440.0, 8000, 800), 1, 8000, 8191);
    const std::vector<float> ideal = Sine(440.0, 8191, Resampler::OutputFrames(800, 8000, 8191));
    ASSERT_EQ(out.size(), ideal.size());
    for (size_t i = 100; i < out.size() - 100; ++i) {
        ASSERT_NEAR(out[i], ideal[i], 0.005f) << "frame " << i;
    }
}
