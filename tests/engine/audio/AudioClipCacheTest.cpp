/*
 * Checks that decoded and resampled clips are reused between loads, by counting resampler runs
 * instead of measuring time. The fixture gives a test a temporary assets folder with one WAV file,
 * and the rise of the process-wide conversion counter around a load tells whether earlier work was
 * reused. One test goes through two whole engines and the shared cache. The other drives a private
 * cache through a chain of file changes in which each step builds on the state left by the one
 * before.
 */
#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioLoadError.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/Resampler.h"
#include "engine/platform/Engine.h"
#include "tests/engine/audio/WavBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using audio_test::WavBuilder;
using engine::audio::AudioClipCache;
using engine::audio::AudioLoadError;
using engine::audio::Resampler;

namespace {

/// An assets folder of its own with one clip at a rate the mixer does not run at.
class AudioClipCacheTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's folder.
    // Members are initialised in declaration order, so this one must stay above clipFile, which is
    // built from it.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("gg-clip-cache-" + std::to_string(::getpid()));
    std::filesystem::path clipFile = root / "audio" / "hum.wav";

    AudioClipCacheTest() {
        std::filesystem::create_directories(root / "audio");
        std::filesystem::create_directories(root / "scenes");
        // 2205 frames at 22050 Hz last 0.1 s, hence the 4410 frames expected at 44100 Hz.
        Write(WavBuilder::Constant16(22050, 2205, 8000));
    }
    ~AudioClipCacheTest() override {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    void Write(const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes have reached the
        // file before the next load or time stamp change.
        std::ofstream(clipFile, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(AudioClipCacheTest, ALevelLoadedInTwoEnginesResamplesItsClipOnce) {
    // The shared cache outlives a single test, so it is emptied to make the first load below
    // convert.
    AudioClipCache::Shared().Clear();
    const std::uint64_t before = Resampler::Conversions();
    for (int load = 0; load < 2; ++load) {
        // The engine dies at the end of each pass, so the second pass can only save its conversion
        // through something that outlives an engine.
        engine::Engine engine(root);
        const auto* clip = engine.GetModule<engine::audio::AudioModule>()->LoadClip("audio/hum.wav");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->SampleRate(), engine::audio::AudioModule::DefaultSampleRate);
        EXPECT_EQ(clip->Frames(), 4410u);
    }
    EXPECT_EQ(Resampler::Conversions() - before, 1u);
}

TEST_F(AudioClipCacheTest, AChangedFileIsDecodedAndResampledAgainAndAFailureIsNotKept) {
    AudioClipCache cache;
    const auto later = [&] { // a new stamp even where the clock is coarse
        std::filesystem::last_write_time(clipFile, std::filesystem::last_write_time(clipFile) +
                                                       std::chrono::seconds(5));
    };
    struct Step {
        const char* What;
        std::function<void()> Change;
        int Rate;
        std::uint64_t Conversions; // expected for this load
        std::size_t Frames;        // 0: the load fails
    };
    // The order matters, since all steps share one cache and one file. At 48000 Hz the 2205 frames
    // become 4800 and need a conversion of their own. The longer file differs in size, while the
    // next step keeps the size and so relies on the moved time stamp.
    const Step steps[] = {
        {"first load", [] {}, 44100, 1, 4410},
        {"same file again", [] {}, 44100, 0, 4410},
        {"another target rate", [] {}, 48000, 1, 4800},
        {"longer file", [&] { Write(WavBuilder::Constant16(22050, 4410, 8000)); }, 44100, 1, 8820},
        {"same size, new contents and time",
         [&] {
             Write(WavBuilder::Constant16(22050, 4410, 4000));
             later();
         },
         44100, 1, 8820},
        {"broken file",
         [&] {
             Write({'R', 'I', 'F', 'F'});
             later();
         },
         44100, 0, 0},
        {"fixed again",
         [&] {
             // These are the bytes of the very first load, yet one conversion is expected, because
             // the file has changed in between.
             Write(WavBuilder::Constant16(22050, 2205, 8000));
             later();
         },
         44100, 1, 4410},
        {"fixed file again", [] {}, 44100, 0, 4410},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        const std::uint64_t before = Resampler::Conversions();
        // A failing step ends with the throw, so its conversion count is not compared.
        if (step.Frames == 0) {
            EXPECT_THROW(cache.Load(clipFile, step.Rate), AudioLoadError);
            continue;
        }
        const auto clip = cache.Load(clipFile, step.Rate);
        EXPECT_EQ(Resampler::Conversions() - before, step.Conversions);
        EXPECT_EQ(clip->Frames(), step.Frames);
        EXPECT_EQ(clip->SampleRate(), step.Rate);
    }
}

} // namespace
