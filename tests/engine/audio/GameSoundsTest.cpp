/*
 * Checks the sound files and level scenes in the source tree, not the engine's logic. Each WAV
 * file in the audio folder is decoded at its own rate and tested for level, format and a README
 * entry. Files whose names start with the music prefix must also loop smoothly and match the calm
 * track in loudness, and the others must begin and end near zero. The level scenes are searched as
 * plain text for the track that belongs to their number.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLoadError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using engine::audio::AudioClip;

namespace {

// The root comes from a macro set at build time, so the tests do not depend on the directory they
// are started from.
const std::filesystem::path Folder = std::filesystem::path(GG_SOURCE_DIR) / "assets" / "audio";

// A missing folder gives an empty list instead of an exception, which lets the caller fail with a
// clear message. Directory order is unspecified, so the list is sorted to keep reports stable.
std::vector<std::filesystem::path> GameSounds() {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(Folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
            if (entry.path().extension() == ".wav") {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(GameSounds, EveryFileDecodesBelowFullScaleAndIsListedInTheReadme) {
    const std::vector<std::filesystem::path> files = GameSounds();
    // Without this check an empty folder would pass, as the loop below would test nothing.
    ASSERT_FALSE(files.empty()) << "no WAV files in " << Folder;
    std::ifstream readme(Folder / "README.md");
    std::stringstream text;
    text << readme.rdbuf();
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const AudioClip clip = AudioClip::LoadWav(file, 0);
        EXPECT_EQ(clip.Channels(), 1);
        EXPECT_TRUE(clip.SampleRate() == 22050 || clip.SampleRate() == 44100);
        float peak = 0.0f;
        for (float sample : clip.Samples()) {
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_LT(peak, 0.99f);
        EXPECT_GT(peak, 0.1f) << "nearly silent";
        // The name must fill a table cell with one space on each side. A mention in running text
        // or as part of a longer name does not count.
        EXPECT_NE(text.str().find("| " + file.filename().string() + " |"), std::string::npos)
            << "not in the README";
    }
}

// Searching backwards from position 0 can only match at the start, which makes this a prefix test.
bool IsMusic(const std::filesystem::path& file) {
    return file.filename().string().rfind("music_", 0) == 0;
}

// Loudness as 10 log10 of the mean square; a constant 0.5 has mean square 0.25 and gives about -6
// dB. The small added term keeps silence at -120 dB instead of minus infinity, and the divisor of
// at least 1 covers an empty clip.
double RmsDb(const std::vector<float>& s) {
    double sum = 0.0;
    for (float x : s) {
        sum += static_cast<double>(x) * x;
    }
    return 10.0 * std::log10(sum / static_cast<double>(std::max<size_t>(1, s.size())) + 1e-12);
}

TEST(GameSounds, EffectsStartAndEndOnSilenceAndTheMusicLoopsWithoutASeam) {
    const double calmDb = RmsDb(AudioClip::LoadWav(Folder / "music_loop.wav", 0).Samples());
    int tracks = 0;
    for (const auto& file : GameSounds()) {
        SCOPED_TRACE(file.filename().string());
        const AudioClip clip = AudioClip::LoadWav(file, 0);
        const std::vector<float>& s = clip.Samples();
        if (IsMusic(file)) {
            ++tracks;
            EXPECT_GE(clip.Seconds(), 20.0);
            EXPECT_LE(clip.Seconds(), 40.0);
            // Across the loop point the step is no bigger than steps elsewhere in the track.
            double typical = 0.0;
            for (size_t i = 1; i < s.size(); ++i) {
                typical += std::abs(s[i] - s[i - 1]);
            }
            // N samples have N - 1 steps between them.
            typical /= static_cast<double>(s.size() - 1);
            EXPECT_LT(std::abs(s.front() - s.back()), 2.0 * typical);
            // A level change does not jump in loudness.
            EXPECT_NEAR(RmsDb(s), calmDb, 1.5);
        } else {
            // A sound that began or ended away from zero would click.
            EXPECT_LT(std::abs(s.front()), 1e-3f);
            EXPECT_LT(std::abs(s.back()), 1e-3f);
        }
    }
    // The calm loop and one per world.
    EXPECT_GE(tracks, 5);
}

TEST(GameSounds, EveryLevelPlaysItsWorldsTrack) {
    const std::filesystem::path scenes = std::filesystem::path(GG_SOURCE_DIR) / "assets" / "scenes";
    for (int level = 1; level <= 12; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "Level%02d.json", level);
        SCOPED_TRACE(name);
        std::ifstream in(scenes / name);
        ASSERT_TRUE(in) << "missing";
        std::stringstream text;
        text << in.rdbuf();
        // Integer division puts three levels in a world: levels 1 to 3 give 1, level 4 gives 3 / 3
        // + 1 = 2 and level 12 gives 11 / 3 + 1 = 4. The match is literal, so the scene needs
        // exactly one space after the colon.
        const std::string expected = "\"Clip\": \"audio/music_world" + std::to_string((level - 1) / 3 + 1) + ".wav\"";
        EXPECT_NE(text.str().find(expected), std::string::npos) << "expected " << expected;
        EXPECT_TRUE(std::filesystem::exists(Folder / ("music_world" + std::to_string((level - 1) / 3 + 1) + ".wav")));
    }
}
