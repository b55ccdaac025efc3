/*
 * Runs audio sources inside a full engine without a sound device and checks what they report and
 * what reaches the mixer. Sources are made in code or read from a scene file, ticks move the
 * engine by frames of 1/60 s, and blocks pulled from the module's mixer show the actual output. A
 * source reports a stop at once while its voice may still be fading, so tests for silence throw
 * away one block before they look. Clips are small WAV files written into the test's own assets
 * folder.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeInfo.h"
#include "tests/engine/audio/WavBuilder.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using audio_test::WavBuilder;
using engine::audio::AudioModule;
using engine::audio::AudioSource;
using engine::audio::Mixer;

namespace {

/// An engine on its own assets folder (the null device, as in every test) with a few clips.
class AudioSourceTest : public scene_test::SceneTestContext {
protected:
    AudioSourceTest() {
        // 0.1 s and 1 s at a rate the module resamples from.
        WriteWav("audio/blip.wav", WavBuilder::Constant16(22050, 2205, 8000));
        WriteWav("audio/hum.wav", WavBuilder::Constant16(22050, 22050, 8000));
    }

    void WriteWav(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        // Building the string from a range keeps zero bytes, which are common in WAV data; a C
        // string would end at the first one.
        Write(path, std::string(bytes.begin(), bytes.end()));
    }

    AudioModule& Audio() { return *Engine().GetModule<AudioModule>(); }

    // Adds an object with one source to the scene and does not start it. The scene owns both, so
    // the reference must not be used once the object is destroyed.
    AudioSource& MakeSource(const std::string& clip, bool loop = false, const std::string& name = "Speaker") {
        engine::scene::Object& object = Scenes().CreateObject(name);
        AudioSource& source = object.AddComponent<AudioSource>();
        source.Loop = loop;
        source.SetClip(clip);
        return source;
    }

    /// One block straight from the module's mixer, as the device would pull it.
    std::vector<float> Pull(int frames) {
        // Samples are interleaved, so a block needs one float per frame and channel.
        std::vector<float> out(static_cast<size_t>(frames) * Mixer::Channels);
        Audio().WithMixer([&](Mixer& mixer) { mixer.Mix(out.data(), frames); });
        return out;
    }
    static bool Silent(const std::vector<float>& block) {
        for (float sample : block) {
            // The comparison is exact on purpose: a voice that has faded out must add nothing at
            // all, not merely something quiet.
            if (sample != 0.0f) {
                return false;
            }
        }
        return true;
    }
};

} // namespace

TEST_F(AudioSourceTest, TestsRunOnTheNullDevice) {
    EXPECT_FALSE(Audio().HasDevice());
    EXPECT_EQ(Audio().SampleRate(), AudioModule::DefaultSampleRate);
}

TEST_F(AudioSourceTest, TheNullDeviceAdvancesPlaybackInRealTime) {
    AudioSource& source = MakeSource("audio/blip.wav");
    ASSERT_NE(source.Clip(), nullptr);
    EXPECT_EQ(source.Clip()->SampleRate(), AudioModule::DefaultSampleRate);
    source.Play();
    Tick(5); // 83 ms of the 100 ms clip
    EXPECT_TRUE(source.IsPlaying());
    // Five frames of 1/60 s are 0.0833 s, still inside the clip.
    EXPECT_NEAR(source.GetTime(), 5.0f / 60.0f, 1e-3f);
    // A frozen game clock does not hold sound back.
    engine::Time::SetTimeScale(0.0f);
    // Seven frames make 117 ms, past the end of the 100 ms clip. If the sound followed the stopped
    // game clock, the source would still be playing at 83 ms.
    Tick(2);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetTime(), 0.0f);
}

TEST_F(AudioSourceTest, ALoopingSourcePlaysOnAndStopStopsIt) {
    AudioSource& source = MakeSource("audio/blip.wav", true);
    source.Play();
    // Thirty frames are 0.5 s, five times the clip's length. The time must therefore wrap and stay
    // below 0.1 s.
    Tick(30);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_LT(source.GetTime(), 0.1f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatingTheObjectSilencesItsSourceAndReactivatingReplaysIt) {
    AudioSource& source = MakeSource("audio/hum.wav", true);
    source.Play();
    Tick();
    EXPECT_FALSE(Silent(Pull(64)));

    source.GetObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    // 512 frames at 44100 Hz are about 11.6 ms, so the whole fade lies in this discarded block and
    // the next one must be silent.
    Pull(512); // the 5 ms fade-out
    EXPECT_TRUE(Silent(Pull(512)));
    source.Play(); // an inactive source refuses
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(Log.Contains("cannot play while inactive"));

    source.GetObject().SetActive(true); // PlayOnAwake plays each time it becomes active
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesItsVoice) {
    AudioSource& source = MakeSource("audio/hum.wav", true);
    source.Play();
    Scenes().Destroy(source.GetObject());
    Tick();
    // The source loops and would never end by itself, so a count of 0 shows that destroying the
    // object released the voice.
    EXPECT_EQ(Audio().WithMixer([](Mixer& mixer) { return mixer.ActiveVoices(); }), 0);
}

TEST_F(AudioSourceTest, FieldChangesReachTheMixerByTheFrameEnd) {
    AudioSource& source = MakeSource("audio/hum.wav", true);
    source.Play();
    source.Volume = 0.0f;
    // Volume is a plain field, and writing it does not touch the mixer. The tick carries the new
    // value over.
    Tick();
    // This block takes up the ramp from the old gain to the new one.
    Pull(512);
    EXPECT_TRUE(Silent(Pull(256)));
    // The volume goes back to full together with the mute, so the silence below can only come from
    // the mute.
    source.Volume = 1.0f;
    source.Mute = true;
    Tick();
    Pull(512);
    EXPECT_TRUE(Silent(Pull(256)));
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ASceneFileSourcePlaysOnAwakeAndReadsBackThroughReflection) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "Clip": "audio/hum.wav", "Loop": true,
                                          "Volume": 0.6, "Pitch": 1.0}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "Clip": "audio/blip.wav", "PlayOnAwake": false}]}
    ]})"));
    // Nothing here calls Play, so loading the scene alone must have started this source.
    AudioSource& music = Get<AudioSource>("Music");
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Volume, 0.6f);
    EXPECT_FALSE(Get<AudioSource>("Quiet").IsPlaying());

    const engine::scene::FieldInfo* playing = music.GetTypeInfo()->FindField("IsPlaying");
    ASSERT_NE(playing, nullptr);
    // Write turns the field's current value into JSON and does not set it. The second call, after
    // Stop, shows that the value is read from the live source.
    EXPECT_EQ(playing->Write(music), nlohmann::json(true));
    music.Stop();
    EXPECT_EQ(playing->Write(music), nlohmann::json(false));
    const engine::scene::FieldInfo* clip = music.GetTypeInfo()->FindField("Clip");
    EXPECT_EQ(clip->Write(music), nlohmann::json("audio/hum.wav"));
}

TEST_F(AudioSourceTest, ABadClipIsLoggedOnceWithTheFileAndTheSourceStaysSilent) {
    // The first 12 characters pass as a RIFF/WAVE header. The 4 left over cannot hold a chunk's
    // tag and size, so the decoder ends without a format chunk.
    Write("audio/broken.wav", "RIFF....WAVEjunk");
    AudioSource& first = MakeSource("audio/broken.wav", false, "First");
    // The second source asks for the same broken file, which must not add another log line.
    AudioSource& second = MakeSource("audio/broken.wav", false, "Second");
    first.Play();
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_EQ(first.Clip(), nullptr);
    int lines = 0;
    for (const std::string& line : Log.Lines()) {
        if (line.find("broken.wav") != std::string::npos) {
            ++lines;
            // The source was given a path relative to the assets folder, but the log must show the
            // full one.
            EXPECT_NE(line.find((Root() / "audio/broken.wav").string()), std::string::npos) << line;
            EXPECT_NE(line.find("no \"fmt \" chunk"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(lines, 1);

    // This path is refused for leaving the assets folder, while the next one is inside it and
    // fails only when the file is opened.
    MakeSource("../outside.wav");
    MakeSource("audio/missing.wav");
    EXPECT_TRUE(Log.Contains("'../outside.wav' is not a path inside the assets folder"));
    EXPECT_TRUE(Log.Contains("missing.wav: cannot open the file"));
}
